# orvena_warnings(target): the project's warning set, errors when ORVENA_WERROR is on.
function(orvena_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wnon-virtual-dtor
    -Woverloaded-virtual -Wcast-align -Wnull-dereference -Wformat=2)
  if(ORVENA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
