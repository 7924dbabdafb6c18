# The sanitizer builds exist to run the tests. Line tables (-g1) keep their stack traces whole,
# inlined frames included, and compile and link faster than full debug information.
if(TORVELINA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TORVELINA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=thread)
endif()

# Generated data tables (the text tables) are long runs of literals: instrumenting them finds
# nothing and triples their compile time, so they build plain and lightly optimised.
set(TORVELINA_DATA_TABLE_OPTIONS)
if(TORVELINA_SANITIZE OR TORVELINA_TSAN)
  set(TORVELINA_DATA_TABLE_OPTIONS -fno-sanitize=all -O1)
endif()
