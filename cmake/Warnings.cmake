# Warnings apply to our own targets only; third-party headers come in as SYSTEM includes.
function(gridswarmer_warnings target)
  # g++ 12 at -O3 reports overlaps inside std::string's own inlined copies (GCC bug 105329):
  # not in our code, and noise in every optimised build.
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  if(GRIDSWARMER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
