#!/usr/bin/env bash
# Self-test of scripts/check-layers: a small tree that keeps the layers passes, and each kind of
# breach, added to a fresh copy of it, fails with a line naming the file and what it reaches.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT

put() { mkdir -p "$(dirname "$1")"; printf '%s\n' "$2" >>"$1"; }
good_tree() {
  rm -rf "$1"; mkdir -p "$1"; cd "$1"
  put platform/foundation/base.h '#pragma once'
  put platform/foundation/CMakeLists.txt 'yzt_add_module(platform_foundation DEPS Threads::Threads)'
  put platform/net/net.h '#include "platform/foundation/base.h"'
  put platform/net/CMakeLists.txt 'yzt_add_module(platform_net PATTERNS *.cpp DEPS platform_foundation)'
  put platform/ui/view.h '#include "platform/net/net.h"'
  put platform/ui/CMakeLists.txt 'yzt_add_module(platform_ui DEPS platform_net)'
  put service/svc_local.h '#pragma once'
  put service/svc.h '#include <platform/net/net.h>'
  put service/svc.h '#include "svc_local.h"'
  put service/CMakeLists.txt 'yzt_add_module(service DEPS platform_foundation'
  put service/CMakeLists.txt '               platform_net)'
  put wallet/w.h '#include "service/svc.h"'
  put wallet/w.h '#include "platform/ui/view.h"'
  put wallet/CMakeLists.txt 'yzt_add_module(wallet DEPS service platform_ui)'
  put app/a.cpp '#include "../service/svc.h"'
  put tests/any.cpp '#include "app/a.cpp"'
  cd - >/dev/null
}

failures=0
expect_pass() {
  if ! out=$(bash "$check" --root "$1" 2>&1); then
    echo "FAIL: the good tree was refused:"; echo "$out"; failures=$((failures + 1))
  fi
}
# expect_refusal NAME EXPECTED-LINE-PART: the tree in $work/NAME must fail, saying that part.
expect_refusal() {
  if out=$(bash "$check" --root "$work/$1" 2>&1); then
    echo "FAIL: $1 passed"; failures=$((failures + 1))
  elif ! grep -qF -- "$2" <<<"$out"; then
    echo "FAIL: $1 did not say '$2':"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}

good_tree "$work/good"; expect_pass "$work/good"

# name | file to add a line to | the line | what the refusal says
cases=(
  "angle-bracket|platform/foundation/base.h|#include <service/svc.h>|platform/foundation/base.h:2: platform/foundation includes service"
  "relative|platform/net/net.h|#include \"../../service/svc.h\"|platform/net/net.h:2: platform/net includes service"
  "sideways|app/a.cpp|#include \"wallet/w.h\"|app/a.cpp:2: app includes wallet"
  "same-layer-platform|platform/net/net.h|#  include \"platform/store/s.h\"|platform/net includes platform/store"
  "new-top-folder|extra/x.cpp|int x;|extra/x.cpp: extra is not a folder of the layers"
  "new-platform-folder|platform/gadget/g.h|#pragma once|platform/gadget/g.h: platform/gadget is not a folder of the layers"
  "upward-deps|platform/net/CMakeLists.txt|yzt_add_module(platform_net_extra DEPS platform_foundation\n  service)|module platform_net_extra (platform/net) depends on service (service)"
  "barred-include|service/svc.h|#include <platform/ui/view.h>|service/svc.h:3: service includes platform/ui, which it is barred from"
  "barred-relative|service/svc_local.h|#include \"../platform/ui/view.h\"|service/svc_local.h:2: service includes platform/ui, which it is barred from"
  "barred-deps|service/CMakeLists.txt|yzt_add_module(service_views DEPS platform_ui)|module service_views (service) depends on platform_ui (platform/ui), which it is barred from"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name file line says <<<"$row"
  good_tree "$work/$name"
  put "$work/$name/platform/store/s.h" '#pragma once'
  put "$work/$name/$file" "$(printf '%b' "$line")"
  expect_refusal "$name" "$says"
done

if [ "$failures" -gt 0 ]; then echo "$failures failed"; exit 1; fi
echo "check-layers self-test: all cases refused as expected"
