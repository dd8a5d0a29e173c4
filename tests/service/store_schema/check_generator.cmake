# Runs the store-schema generator (cmake/YztStoreSchema.cmake) as the build runs it and checks:
# the header of a small model is exactly store_entity_fields.expected; an unchanged model leaves the
# header's file alone (nothing rebuilds) while a changed one rewrites it; and each model the header
# cannot carry stops the generation with its reason, leaving the previous header as it was.
# Inputs: GENERATOR (the script), FIXTURES (this folder), WORK (an empty scratch folder).
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures "")

# Runs the generator on `model`, writing `output`; sets rc and log in the caller.
function(run_generator model output)
  execute_process(COMMAND "${CMAKE_COMMAND}" -D "MODEL=${model}" -D "OUTPUT=${output}" -P "${GENERATOR}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps a long message over lines: the log is read with its white space run together.
  string(REGEX REPLACE "[ \t\n]+" " " flat "${out}${err}")
  set(rc "${status}" PARENT_SCOPE)
  set(log "${flat}" PARENT_SCOPE)
endfunction()

macro(fail text)
  string(APPEND failures "${text}\n")
endmacro()

# The fixture model gives exactly the expected header.
set(header "${WORK}/store_entity_fields.h")
run_generator("${FIXTURES}/model.json" "${header}")
if(NOT rc EQUAL 0)
  fail("the fixture model did not generate (${rc}): ${log}")
else()
  file(READ "${header}" got)
  file(READ "${FIXTURES}/store_entity_fields.expected" want)
  if(NOT got STREQUAL want)
    execute_process(COMMAND diff -u "${FIXTURES}/store_entity_fields.expected" "${header}" OUTPUT_VARIABLE diff)
    fail("the fixture header differs from store_entity_fields.expected:\n${diff}")
  endif()
endif()

# Generating again from the same model keeps the file (its time stays), so nothing that includes it
# rebuilds; a changed model rewrites it.
execute_process(COMMAND touch -d "2001-02-03 04:05:06" "${header}" RESULT_VARIABLE touched)
if(NOT touched EQUAL 0)
  fail("cannot set the header's time")
endif()
file(TIMESTAMP "${header}" before "%s")
run_generator("${FIXTURES}/model.json" "${header}")
file(TIMESTAMP "${header}" after "%s")
if(NOT rc EQUAL 0 OR NOT before STREQUAL after)
  fail("an unchanged model rewrote the header (${rc}, time ${before} -> ${after}): ${log}")
endif()
file(READ "${FIXTURES}/model.json" json)
string(REPLACE "\"soilType\"" "\"soilType\", \"rainfall\"" json "${json}")
file(WRITE "${WORK}/changed.json" "${json}")
run_generator("${WORK}/changed.json" "${header}")
file(TIMESTAMP "${header}" after "%s")
file(READ "${header}" got)
if(NOT rc EQUAL 0 OR before STREQUAL after
   OR NOT got MATCHES "static constexpr const char\\* rainfall = \"rainfall\";"
   OR NOT got MATCHES "X\\(Class, soilType, setSoilType\\) +\\\\\n    X\\(Class, rainfall, setRainfall\\)\n")
  fail("a changed model did not rewrite the header with its new attribute (${rc}): ${log}\n${got}")
endif()

# Models the header cannot carry: each must stop the generation with its reason and leave the
# header of an earlier run as it was.
set(previous "// the header of an earlier run\n")
set(n 0)
function(expect_refused name text reason)
  math(EXPR n "${n} + 1")
  set(n ${n} PARENT_SCOPE)
  file(WRITE "${WORK}/bad${n}.json" "${text}")
  set(kept "${WORK}/bad${n}.h")
  file(WRITE "${kept}" "${previous}")
  run_generator("${WORK}/bad${n}.json" "${kept}")
  file(READ "${kept}" left)
  string(FIND "${log}" "store schema: ${reason}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    fail("${name}: expected a failure saying '${reason}', got (${rc}): ${log}")
  endif()
  if(NOT left STREQUAL previous OR EXISTS "${kept}.new")
    fail("${name}: the failed generation touched the previous header")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect_refused("not JSON" [=[{"entities": []=]
               [[the model description is not a JSON object]])
expect_refused("a list, not an object" [=[[{"name": "Plot", "attributes": []}]]=]
               [[the model description is not a JSON object]])
expect_refused("no entities" [=[{"name": "Farm"}]=] [[the model has no "entities" list]])
expect_refused("entities not a list" [=[{"entities": {}}]=] [[the model has no "entities" list]])
expect_refused("entity without a name" [=[{"entities": [{"attributes": []}]}]=]
               [[an entity needs a "name" text and an "attributes" list]])
expect_refused("attributes not a list" [=[{"entities": [{"name": "Plot", "attributes": "area"}]}]=]
               [[an entity needs a "name" text and an "attributes" list]])
expect_refused("attribute not text" [=[{"entities": [{"name": "Plot", "attributes": ["area", 7]}]}]=]
               [[entity "Plot" has an attribute name that is not text]])
expect_refused("entity name with a space" [=[{"entities": [{"name": "Farm Plot", "attributes": []}]}]=]
               [[invalid entity name "Farm Plot"]])
expect_refused("attribute starting with a digit" [=[{"entities": [{"name": "Plot", "attributes": ["2area"]}]}]=]
               [[invalid attribute name "2area"]])
expect_refused("attribute with a hyphen" [=[{"entities": [{"name": "Plot", "attributes": ["soil-type"]}]}]=]
               [[invalid attribute name "soil-type"]])
expect_refused("empty attribute name" [=[{"entities": [{"name": "Plot", "attributes": [""]}]}]=]
               [[invalid attribute name ""]])
expect_refused("the row key's name" [=[{"entities": [{"name": "Plot", "attributes": ["Z_PK"]}]}]=]
               [[invalid attribute name "Z_PK"]])
expect_refused("keyword attribute" [=[{"entities": [{"name": "Plot", "attributes": ["delete"]}]}]=]
               [[attribute name "delete" is a C++ keyword]])
expect_refused("keyword entity" [=[{"entities": [{"name": "class", "attributes": []}]}]=]
               [[entity name "class" is a C++ keyword]])
expect_refused("attribute Key" [=[{"entities": [{"name": "Plot", "attributes": ["Key"]}]}]=]
               [[attribute name "Key" of entity "Plot" is a name of the generated header]])
expect_refused("attribute kEntityName" [=[{"entities": [{"name": "Plot", "attributes": ["kEntityName"]}]}]=]
               [[attribute name "kEntityName" of entity "Plot" is a name of the generated header]])
expect_refused("attribute twice" [=[{"entities": [{"name": "Plot", "attributes": ["area", "soil", "area"]}]}]=]
               [[attribute "area" appears twice in entity "Plot"]])
expect_refused("entity twice"
               [=[{"entities": [{"name": "Plot", "attributes": []}, {"name": "Plot", "attributes": []}]}]=]
               [[entity "Plot" appears twice]])
expect_refused("entities differing in case only"
               [=[{"entities": [{"name": "Plot", "attributes": []}, {"name": "PLOT", "attributes": []}]}]=]
               [[entity "PLOT" gives the macro YZT_PLOT_FIELDS of another entity]])

# Column meanings the header cannot carry: the fixture model with meanings beside it that leave a
# column or a kind unsaid, or name what the model lacks.
function(expect_meanings_refused name meanings reason)
  math(EXPR n "${n} + 1")
  set(n ${n} PARENT_SCOPE)
  file(COPY_FILE "${FIXTURES}/model.json" "${WORK}/meanings${n}.json")
  file(WRITE "${WORK}/meanings${n}.columns.json" "${meanings}")
  set(kept "${WORK}/meanings${n}.h")
  file(WRITE "${kept}" "${previous}")
  run_generator("${WORK}/meanings${n}.json" "${kept}")
  file(READ "${kept}" left)
  string(FIND "${log}" "store schema: ${reason}" at)
  if(rc EQUAL 0 OR at EQUAL -1 OR NOT left STREQUAL previous)
    fail("${name}: expected a failure saying '${reason}' and the previous header kept, got (${rc}): ${log}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(kinds [=["rowKinds": {"field": "f", "pasture": "p"}]=])
expect_meanings_refused("a column without its meaning"
  "{\"Plot\": {${kinds}, \"columns\": {\"plotID\": {\"field\": \"a\", \"pasture\": \"b\"}}}}"
  [[column "area2" of entity "Plot" has no meaning written in the column meanings]])
expect_meanings_refused("a kind left unsaid"
  "{\"Plot\": {${kinds}, \"columns\": {\"plotID\": {\"field\": \"a\"}}}}"
  [[column "plotID" of entity "Plot" says nothing for rows of kind "pasture"]])
expect_meanings_refused("a kind rowKinds does not list"
  "{\"Plot\": {${kinds}, \"columns\": {\"plotID\": {\"field\": \"a\", \"pasture\": \"b\", \"orchard\": \"c\"}}}}"
  [[column "plotID" of entity "Plot" names a row kind that "rowKinds" does not list]])
expect_meanings_refused("an entity the model lacks"
  "{\"Orchard\": {${kinds}, \"columns\": {}}}"
  [[the column meanings name the entity "Orchard" the model lacks]])
set(all_columns [=["plotID": {"field": "a", "pasture": "b"}, "area2": {"field": "a", "pasture": "b"},
                     "_note": {"field": "a", "pasture": "b"}, "soilType": {"field": "a", "pasture": "b"}]=])
expect_meanings_refused("a column the model lacks"
  "{\"Plot\": {${kinds}, \"columns\": {${all_columns}, \"rainfall\": {\"field\": \"a\", \"pasture\": \"b\"}}}}"
  [[the column meanings name the column "rainfall" that entity "Plot" lacks]])
expect_meanings_refused("not a JSON object" "[1, 2]" [[the column meanings are not a JSON object]])

# A model file that is not there.
run_generator("${WORK}/missing.json" "${WORK}/missing.h")
string(FIND "${log}" "store schema: cannot read the model file" at)
if(rc EQUAL 0 OR at EQUAL -1 OR EXISTS "${WORK}/missing.h")
  fail("a missing model: expected a failure saying it cannot be read, got (${rc}): ${log}")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
