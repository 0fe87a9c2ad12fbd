# galley_glob_sources(out PATTERNS...): the files matching, re-read at every build so new files join
# without editing this list. A pattern set that matches nothing stops the configuration: a library
# or test with no sources is a mistake, not a target to leave out quietly.
function(galley_glob_sources out)
  file(GLOB _found CONFIGURE_DEPENDS ${ARGN})
  if(NOT _found)
    list(JOIN ARGN " " _patterns)
    message(FATAL_ERROR "No source file matches ${_patterns}")
  endif()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# galley_require_linked_targets(): every name that one of our targets links must be a target, and
# no link may depend on whether a target exists. CMake would hand an unknown name to the linker as
# a system library, and the build would fail late and far from the cause. Call once, after every
# folder has been added.
function(galley_require_linked_targets)
  set(_missing "")
  set(_dirs ${PROJECT_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_children DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_children})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target IN LISTS _targets)
      get_target_property(_type ${_target} TYPE)
      set(_links "")
      if(NOT _type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(_own ${_target} LINK_LIBRARIES)
        if(_own)
          list(APPEND _links ${_own})
        endif()
      endif()
      get_target_property(_interface ${_target} INTERFACE_LINK_LIBRARIES)
      if(_interface)
        list(APPEND _links ${_interface})
      endif()
      foreach(_link IN LISTS _links)
        # A static library's private links reach its users wrapped as $<LINK_ONLY:name>.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
        if(_link MATCHES "TARGET_NAME_IF_EXISTS")
          list(APPEND _missing "${_target} -> ${_link} (a link that disappears with its target)")
          continue()
        endif()
        # Flags, paths and other generator expressions are not names. CMake itself rejects a missing
        # Namespace::name (which may be imported in one folder only), and its ::@ scope markers.
        if(_link MATCHES "^(-|/|\\$<)" OR _link MATCHES "::" OR TARGET ${_link})
          continue()
        endif()
        list(APPEND _missing "${_target} -> ${_link}")
      endforeach()
    endforeach()
  endwhile()
  if(_missing)
    list(REMOVE_DUPLICATES _missing)
    list(JOIN _missing "\n  " _text)
    message(FATAL_ERROR "Links that are not targets:\n  ${_text}")
  endif()
endfunction()
