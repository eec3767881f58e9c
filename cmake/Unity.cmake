# plumetra_unity_exclusions(target): files that include the X11, GTK, GDK or
# GStreamer headers, and the settings tables of the calendar kinds, are
# compiled on their own in a batched build. Xlib's
# macros (None, Bool, Status, Success...) would rename what the other files
# of their batch declare; and a program links a batch's object whole, so a
# file that calls the GUI libraries would make every program that needs one
# of its batch-mates load them (the model's tests must not).
function(plumetra_unity_exclusions target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src IN LISTS sources)
    if(IS_ABSOLUTE "${src}")
      set(path "${src}")
    else()
      set(path "${dir}/${src}")
    endif()
    if(path MATCHES "\\.(cpp|cxx|cc)$" AND EXISTS "${path}")
      file(STRINGS "${path}" x11 REGEX "^#include <(X11|gtk|gdk|gst)/" LIMIT_COUNT 1)
      # Each calendar kind names its settings table alike (eRow, ROW_URL,
      # c_Kind, CopyRows): two kinds in one batch would clash.
      file(STRINGS "${path}" kind REGEX "^const OnlineKind<" LIMIT_COUNT 1)
      if(x11 OR kind)
        set_source_files_properties("${path}" TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# Every compiled target under `dir` and its subfolders.
function(plumetra_unity_exclusions_under dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      plumetra_unity_exclusions(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    plumetra_unity_exclusions_under("${sub}")
  endforeach()
endfunction()
