# Writes the C++ header of the store's schema from a model file (the store's JSON model format, see
# platform/store/managed_object_model.h): per entity a struct store_schema::<Entity> holding
# kEntityName and Key::<attribute> name constants, the X-macro list YZT_<ENTITY>_FIELDS(X, Class) of
# its accessors, and YZT_STORE_ENTITIES(E) over every entity. The model file stays the one list to
# edit; the header is build output.
#
# In a CMakeLists.txt, after include():
#   yzt_generate_store_schema(MODEL <model.json> OUTPUT <header> [FROM <name shown in the header>])
# As a script (the generator's test runs it so):
#   cmake -D MODEL=<model.json> -D OUTPUT=<header> [-D FROM=<name>] -P YztStoreSchema.cmake
#
# Column meanings: where a file <model>.columns.json lies beside the model (YunZhiTang.columns.json
# beside YunZhiTang.json), each entity it lists has, per kind of row, a line saying what each of its
# columns holds ({"<Entity>": {"rowKinds": {kind: text}, "columns": {attribute: {kind: text}}}}).
# The header carries them as comments above the Key constants. Every column of a listed entity needs
# its lines, for every kind; a line naming a column or kind that does not exist stops the generation.
#
# A name the header cannot carry (not an identifier, a C++ keyword, "Z_PK", a name the header itself
# uses, repeated) stops the generation with the reason, and no header is written. The header is only
# rewritten when its text changes, so an unchanged model rebuilds nothing.

cmake_policy(VERSION 3.25)

# C++20 keywords and alternative tokens: no class, getter or constant may take one as its name.
set(YZT_CXX_KEYWORDS
  alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
  char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
  co_return co_yield decltype default delete do double dynamic_cast else enum explicit export extern
  false float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr
  operator or or_eq private protected public register reinterpret_cast requires return short signed
  sizeof static static_assert static_cast struct switch template this thread_local throw true try
  typedef typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq)

# Stops with `problem` when `name` cannot be a C++ name in the header; `what` says where it stands.
function(_yzt_schema_check_name name what)
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" OR name STREQUAL "Z_PK")
    message(FATAL_ERROR "store schema: invalid ${what} name \"${name}\"")
  endif()
  if(name IN_LIST YZT_CXX_KEYWORDS)
    message(FATAL_ERROR "store schema: ${what} name \"${name}\" is a C++ keyword")
  endif()
endfunction()

# One line of a macro body with its continuation backslash aligned at `width`.
function(_yzt_schema_continued line width out)
  string(LENGTH "${line}" length)
  math(EXPR gap "${width} - ${length}")
  string(REPEAT " " ${gap} pad)
  set(${out} "${line}${pad} \\\n" PARENT_SCOPE)
endfunction()

# `lines` as one #define: every line but the last continued, the backslashes in one column one space
# after the longest continued line.
function(_yzt_schema_define lines out)
  list(POP_BACK lines last)
  set(width 0)
  foreach(line IN LISTS lines)
    string(LENGTH "${line}" length)
    if(length GREATER width)
      set(width ${length})
    endif()
  endforeach()
  set(text "")
  foreach(line IN LISTS lines)
    _yzt_schema_continued("${line}" ${width} continued)
    string(APPEND text "${continued}")
  endforeach()
  set(${out} "${text}${last}\n" PARENT_SCOPE)
endfunction()

# The comment lines above attribute `attribute` of `entity`: one per row kind of the column-meanings
# JSON `meanings` ("" when it lists no such entity), the kinds in alphabetical order.
function(_yzt_schema_meaning_lines meanings entity attribute out)
  set(${out} "" PARENT_SCOPE)
  if(meanings STREQUAL "")
    return()
  endif()
  string(JSON listed ERROR_VARIABLE missing GET "${meanings}" ${entity})
  if(NOT missing STREQUAL "NOTFOUND")
    return()
  endif()
  string(JSON column ERROR_VARIABLE missing GET "${meanings}" ${entity} columns ${attribute})
  if(NOT missing STREQUAL "NOTFOUND")
    message(FATAL_ERROR "store schema: column \"${attribute}\" of entity \"${entity}\" has no meaning "
                        "written in the column meanings")
  endif()
  string(JSON kind_count LENGTH "${meanings}" ${entity} rowKinds)
  set(lines "")
  math(EXPR last "${kind_count} - 1")
  foreach(k RANGE ${last})
    string(JSON kind MEMBER "${meanings}" ${entity} rowKinds ${k})
    string(JSON text ERROR_VARIABLE missing GET "${column}" ${kind})
    if(NOT missing STREQUAL "NOTFOUND")
      message(FATAL_ERROR "store schema: column \"${attribute}\" of entity \"${entity}\" says nothing "
                          "for rows of kind \"${kind}\" in the column meanings")
    endif()
    string(APPEND lines "        // ${kind}: ${text}\n")
  endforeach()
  string(JSON said LENGTH "${column}")
  if(NOT said EQUAL kind_count)
    message(FATAL_ERROR "store schema: column \"${attribute}\" of entity \"${entity}\" names a row kind "
                        "that \"rowKinds\" does not list")
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The comment lines above an entity's Key constants that name its kinds of row ("" when the column
# meanings do not list the entity).
function(_yzt_schema_row_kind_lines meanings entity out)
  set(${out} "" PARENT_SCOPE)
  if(meanings STREQUAL "")
    return()
  endif()
  string(JSON kind_count ERROR_VARIABLE missing LENGTH "${meanings}" ${entity} rowKinds)
  if(NOT missing STREQUAL "NOTFOUND")
    return()
  endif()
  set(lines "        // The columns hold different things in each kind of row:\n")
  math(EXPR last "${kind_count} - 1")
  foreach(k RANGE ${last})
    string(JSON kind MEMBER "${meanings}" ${entity} rowKinds ${k})
    string(JSON text GET "${meanings}" ${entity} rowKinds ${kind})
    string(APPEND lines "        // - ${kind}: ${text}\n")
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Stops when the column meanings list an entity or a column the model lacks.
function(_yzt_schema_check_meanings meanings entities_and_attributes)
  if(meanings STREQUAL "")
    return()
  endif()
  string(JSON count LENGTH "${meanings}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON entity MEMBER "${meanings}" ${i})
    if(entity STREQUAL "comment")
      continue()
    endif()
    if(NOT "${entity}" IN_LIST entities_and_attributes)
      message(FATAL_ERROR "store schema: the column meanings name the entity \"${entity}\" the model lacks")
    endif()
    string(JSON kinds_type ERROR_VARIABLE error TYPE "${meanings}" ${entity} rowKinds)
    string(JSON columns_type ERROR_VARIABLE error2 TYPE "${meanings}" ${entity} columns)
    if(NOT error STREQUAL "NOTFOUND" OR NOT kinds_type STREQUAL "OBJECT" OR NOT error2 STREQUAL "NOTFOUND"
       OR NOT columns_type STREQUAL "OBJECT")
      message(FATAL_ERROR "store schema: the column meanings of \"${entity}\" need \"rowKinds\" and \"columns\"")
    endif()
    string(JSON column_count LENGTH "${meanings}" ${entity} columns)
    math(EXPR last_column "${column_count} - 1")
    foreach(c RANGE ${last_column})
      string(JSON column MEMBER "${meanings}" ${entity} columns ${c})
      if(NOT "${entity}.${column}" IN_LIST entities_and_attributes)
        message(FATAL_ERROR "store schema: the column meanings name the column \"${column}\" that entity "
                            "\"${entity}\" lacks")
      endif()
    endforeach()
  endforeach()
endfunction()

# The header's text for the model in `json`; `from` names the model file in its first comment;
# `meanings` is the column-meanings JSON, or "".
function(yzt_store_schema_text json from meanings out)
  string(JSON type ERROR_VARIABLE error TYPE "${json}")
  if(NOT error STREQUAL "NOTFOUND" OR NOT type STREQUAL "OBJECT")
    message(FATAL_ERROR "store schema: the model description is not a JSON object")
  endif()
  string(JSON type ERROR_VARIABLE error TYPE "${json}" entities)
  if(NOT error STREQUAL "NOTFOUND" OR NOT type STREQUAL "ARRAY")
    message(FATAL_ERROR "store schema: the model has no \"entities\" list")
  endif()
  string(JSON count LENGTH "${json}" entities)

  set(structs "")
  set(macros "")
  set(entity_lines "#define YZT_STORE_ENTITIES(E)")
  set(entities "")
  set(known "")
  set(macro_names "")
  set(indexes "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(e RANGE ${last})
      list(APPEND indexes ${e})
    endforeach()
  endif()
  foreach(e IN LISTS indexes)
    string(JSON name_type ERROR_VARIABLE error TYPE "${json}" entities ${e} name)
    string(JSON attrs_type ERROR_VARIABLE attrs_error TYPE "${json}" entities ${e} attributes)
    if(NOT error STREQUAL "NOTFOUND" OR NOT name_type STREQUAL "STRING" OR NOT attrs_error STREQUAL "NOTFOUND"
       OR NOT attrs_type STREQUAL "ARRAY")
      message(FATAL_ERROR "store schema: an entity needs a \"name\" text and an \"attributes\" list")
    endif()
    string(JSON entity GET "${json}" entities ${e} name)
    _yzt_schema_check_name("${entity}" entity)
    if(entity IN_LIST entities)
      message(FATAL_ERROR "store schema: entity \"${entity}\" appears twice")
    endif()
    list(APPEND entities "${entity}")
    list(APPEND known "${entity}")
    string(TOUPPER "YZT_${entity}_FIELDS" macro)
    if(macro IN_LIST macro_names)
      message(FATAL_ERROR "store schema: entity \"${entity}\" gives the macro ${macro} of another entity")
    endif()
    list(APPEND macro_names "${macro}")

    string(APPEND structs
      "struct ${entity} {\n"
      "    static constexpr const char* kEntityName = \"${entity}\";\n"
      "    struct Key {\n")
    _yzt_schema_row_kind_lines("${meanings}" "${entity}" kind_lines)
    string(APPEND structs "${kind_lines}")
    set(field_lines "#define ${macro}(X, Class)")
    set(attributes "")
    string(JSON attribute_count LENGTH "${json}" entities ${e} attributes)
    set(positions "")
    if(attribute_count GREATER 0)
      math(EXPR last "${attribute_count} - 1")
      foreach(a RANGE ${last})
        list(APPEND positions ${a})
      endforeach()
    endif()
    foreach(a IN LISTS positions)
      string(JSON attribute_type TYPE "${json}" entities ${e} attributes ${a})
      if(NOT attribute_type STREQUAL "STRING")
        message(FATAL_ERROR "store schema: entity \"${entity}\" has an attribute name that is not text")
      endif()
      string(JSON attribute GET "${json}" entities ${e} attributes ${a})
      _yzt_schema_check_name("${attribute}" "attribute")
      # The header's own names: a getter named so would hide them in the entity's class.
      if(attribute STREQUAL "Key" OR attribute STREQUAL "kEntityName")
        message(FATAL_ERROR "store schema: attribute name \"${attribute}\" of entity \"${entity}\" "
                            "is a name of the generated header")
      endif()
      if(attribute IN_LIST attributes)
        message(FATAL_ERROR "store schema: attribute \"${attribute}\" appears twice in entity \"${entity}\"")
      endif()
      list(APPEND attributes "${attribute}")
      list(APPEND known "${entity}.${attribute}")
      _yzt_schema_meaning_lines("${meanings}" "${entity}" "${attribute}" meaning)
      string(APPEND structs "${meaning}")
      # The setter is "set" + the attribute with its first letter in upper case.
      string(SUBSTRING "${attribute}" 0 1 first)
      string(SUBSTRING "${attribute}" 1 -1 rest)
      string(TOUPPER "${first}" first)
      string(APPEND structs "        static constexpr const char* ${attribute} = \"${attribute}\";\n")
      list(APPEND field_lines "    X(Class, ${attribute}, set${first}${rest})")
    endforeach()
    string(APPEND structs "    };\n};\n\n")
    if(attributes)
      _yzt_schema_define("${field_lines}" fields)
    else()
      set(fields "${field_lines}\n")
    endif()
    string(APPEND macros "${fields}\n")
    list(APPEND entity_lines "    E(${entity}, ${macro})")
  endforeach()
  _yzt_schema_check_meanings("${meanings}" "${known}")
  if(entities)
    _yzt_schema_define("${entity_lines}" entity_list)
  else()
    set(entity_list "${entity_lines}\n")
  endif()

  string(CONCAT header
    "#pragma once\n"
    "// Generated from ${from} by cmake/YztStoreSchema.cmake\n"
    "// when the build is configured: edit the model file, never this header.\n"
    "//\n"
    "// store_schema::<Entity> names the entity (kEntityName) and each of its attributes\n"
    "// (Key::<attribute>), so a fetch request, predicate or sort descriptor that names an attribute the\n"
    "// model lacks does not compile. YZT_<ENTITY>_FIELDS(X, Class) calls X(Class, getter, setter) once\n"
    "// per attribute, in the model's order; YZT_STORE_ENTITIES(E) calls E(Class, FIELDS) once per entity.\n"
    "\n"
    "namespace store_schema {\n"
    "\n"
    "${structs}"
    "}  // namespace store_schema\n"
    "\n"
    "${macros}"
    "${entity_list}")
  set(${out} "${header}" PARENT_SCOPE)
endfunction()

# Writes the header of MODEL to OUTPUT when its text differs from what OUTPUT holds.
function(yzt_generate_store_schema)
  cmake_parse_arguments(S "" "MODEL;OUTPUT;FROM" "" ${ARGN})
  if(NOT S_MODEL OR NOT S_OUTPUT)
    message(FATAL_ERROR "store schema: MODEL and OUTPUT are needed")
  endif()
  if(NOT S_FROM)
    get_filename_component(S_FROM "${S_MODEL}" NAME)
  endif()
  if(NOT EXISTS "${S_MODEL}")
    message(FATAL_ERROR "store schema: cannot read the model file ${S_MODEL}")
  endif()
  file(READ "${S_MODEL}" json)
  string(REGEX REPLACE "\\.json$" ".columns.json" meanings_file "${S_MODEL}")
  set(meanings "")
  if(EXISTS "${meanings_file}" AND NOT meanings_file STREQUAL S_MODEL)
    file(READ "${meanings_file}" meanings)
    string(JSON type ERROR_VARIABLE error TYPE "${meanings}")
    if(NOT error STREQUAL "NOTFOUND" OR NOT type STREQUAL "OBJECT")
      message(FATAL_ERROR "store schema: the column meanings are not a JSON object (${meanings_file})")
    endif()
  endif()
  yzt_store_schema_text("${json}" "${S_FROM}" "${meanings}" text)
  set(staged "${S_OUTPUT}.new")
  file(WRITE "${staged}" "${text}")
  file(COPY_FILE "${staged}" "${S_OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${staged}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  yzt_generate_store_schema(MODEL "${MODEL}" OUTPUT "${OUTPUT}" FROM "${FROM}")
endif()
