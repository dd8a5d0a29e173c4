#pragma once
// The store's SQLite file layer: SQLite's own, with the writes failing while the disk is made full
// (platform::setDiskFull): a page, journal or log write fails with SQLITE_FULL and a shared-memory
// file that has to grow fails as it does without room. Installed as SQLite's default once, before the
// first connection opens.

namespace platform {

void installFullDiskFileLayer();

}  // namespace platform
