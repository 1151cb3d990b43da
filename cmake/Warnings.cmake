# Warnings apply to our own targets only; third-party headers come in as SYSTEM includes.
function(gridswarmer_warnings target)
  # g++ 12 at -O3 reports overlaps inside std::string's own inlined copies (GCC bug 105329):
  # not in our code, and noise in every optimised build.
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  # Under the sanitizers g++ 12 sees std::function members inside the standard library's own
  # code as maybe uninitialised (std::regex's compiler, for one); the optimised build still
  # checks our code for it.
  if(GRIDSWARMER_SANITIZE)
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(GRIDSWARMER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
