# Run at build time: copies the web-font files of every @fontsource package that scripts/setup
# installed (FONTSOURCE) into the folder beside the program (DESTINATION), so the program finds
# them there, in the build and once installed, wherever the build folder lies.
# The folder exists even without the packages, so the installation always has it.
file(MAKE_DIRECTORY "${DESTINATION}")
file(GLOB packages LIST_DIRECTORIES true "${FONTSOURCE}/*")
foreach(package IN LISTS packages)
  if(NOT IS_DIRECTORY "${package}/files")
    continue()
  endif()
  get_filename_component(name "${package}" NAME)
  file(GLOB fonts "${package}/files/*.woff")
  file(MAKE_DIRECTORY "${DESTINATION}/${name}/files")
  foreach(font IN LISTS fonts)
    get_filename_component(file_name "${font}" NAME)
    file(COPY_FILE "${font}" "${DESTINATION}/${name}/files/${file_name}" ONLY_IF_DIFFERENT)
  endforeach()
endforeach()
