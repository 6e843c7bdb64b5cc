# orvena_warnings(target): the project's warning set, errors when ORVENA_WERROR is on.
function(orvena_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wnon-virtual-dtor
    -Woverloaded-virtual -Wcast-align -Wformat=2)
  # g++ 12 reports impossible overlaps inside std::string at -O3 (its bug
  # 105329); the warning says nothing about our code there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ORVENA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
