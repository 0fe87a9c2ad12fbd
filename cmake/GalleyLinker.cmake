# galley_fast_linker(): links every target with the fastest linker the compiler can use here, mold
# and then lld (scripts/packages.txt installs both); GNU ld is over three times as slow on our
# programs with their debug information. GALLEY_LINKER names one instead ("default" keeps the
# compiler's own). A linker that is missing or refuses is passed over, never an error.
function(galley_fast_linker)
  set(GALLEY_LINKER "auto" CACHE STRING "Linker: auto (mold, else lld, else the compiler's own), default, or a -fuse-ld name")
  if(GALLEY_LINKER STREQUAL "default")
    return()
  elseif(GALLEY_LINKER STREQUAL "auto")
    set(_candidates mold lld)
  else()
    set(_candidates ${GALLEY_LINKER})
  endif()
  include(CheckLinkerFlag)
  foreach(_linker IN LISTS _candidates)
    check_linker_flag(CXX "-fuse-ld=${_linker}" GALLEY_LINKER_${_linker}_WORKS)
    if(GALLEY_LINKER_${_linker}_WORKS)
      add_link_options("-fuse-ld=${_linker}")
      message(STATUS "Linking with ${_linker}")
      return()
    endif()
  endforeach()
  message(STATUS "Linking with the compiler's own linker (none of ${_candidates} works here)")
endfunction()
