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

# The header's text for the model in `json`; `from` names the model file in its first comment.
function(yzt_store_schema_text json from out)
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
    string(TOUPPER "YZT_${entity}_FIELDS" macro)
    if(macro IN_LIST macro_names)
      message(FATAL_ERROR "store schema: entity \"${entity}\" gives the macro ${macro} of another entity")
    endif()
    list(APPEND macro_names "${macro}")

    string(APPEND structs
      "struct ${entity} {\n"
      "    static constexpr const char* kEntityName = \"${entity}\";\n"
      "    struct Key {\n")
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
  yzt_store_schema_text("${json}" "${S_FROM}" text)
  set(staged "${S_OUTPUT}.new")
  file(WRITE "${staged}" "${text}")
  file(COPY_FILE "${staged}" "${S_OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${staged}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  yzt_generate_store_schema(MODEL "${MODEL}" OUTPUT "${OUTPUT}" FROM "${FROM}")
endif()
