# The text tables: app/l10n/app_localizations.keys and one app_localizations_<code>.json per
# language become C++ at build time. The generator stops the build on any key missing from or
# unknown to a table and on a text whose argument places do not fit its member.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(torvelina_l10n_tables target)
  set(src ${PROJECT_SOURCE_DIR}/app/l10n)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/app/l10n)
  file(GLOB tables CONFIGURE_DEPENDS ${src}/app_localizations_*.json)
  set(generated ${out}/app_localizations.h ${out}/app_localizations_overrides.inc
    ${out}/app_localizations_registry.cpp ${out}/app_localizations_catalog.cpp)
  foreach(table IN LISTS tables)
    get_filename_component(stem ${table} NAME_WE)
    list(APPEND generated ${out}/${stem}.h ${out}/${stem}.cpp)
  endforeach()
  add_custom_command(
    OUTPUT ${out}/tables.stamp
    BYPRODUCTS ${generated}
    COMMAND Python3::Interpreter ${src}/generate_tables.py ${src}/app_localizations.keys ${out} ${tables}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/tables.stamp
    DEPENDS ${src}/generate_tables.py ${src}/app_localizations.keys ${tables}
    COMMENT "Generating the text tables"
    VERBATIM)
  add_custom_target(${target}_l10n DEPENDS ${out}/tables.stamp)
  add_dependencies(${target} ${target}_l10n)
  target_sources(${target} PRIVATE ${generated})
  if(TORVELINA_DATA_TABLE_OPTIONS)
    # Built apart from the target's batches and its precompiled header, which assume the
    # target's own flags.
    set_source_files_properties(${generated} PROPERTIES
      COMPILE_OPTIONS "${TORVELINA_DATA_TABLE_OPTIONS}" SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
endfunction()
