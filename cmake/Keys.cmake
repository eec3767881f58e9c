# The program's registrations with the online services, compiled in. A
# packager sets them as cache variables (-DPLUMETRA_GOOGLE_CLIENT_ID=...) or
# names a keys file with PLUMETRA_KEYS_FILE: one "NAME=value" per line, "#"
# starts a comment, NAME without its PLUMETRA_ prefix. A value on the command
# line wins over the file. Left alone, each key is a placeholder the real
# service refuses, and the program says so once at a sign-in.
#
# The file is read as data, never run as CMake code, and every value is
# checked before it lands in a C++ string literal.

set(PLUMETRA_KEYS_FILE "" CACHE FILEPATH "File with the online services' application keys (NAME=value lines)")

# name, placeholder, service (one log line per service)
set(plumetra_keys
  "GOOGLE_CLIENT_ID|870455281734.apps.googleusercontent.com|GOOGLE"
  "GOOGLE_CLIENT_SECRET|Tb7kWm-Rp2NcYv5LdJf8GsQu|GOOGLE"
  "GOOGLE_API_KEY|Qm3vTr8yLp-KdW2nXc_7HbZj5Ft9Rg4Ks6VeJ1a|GOOGLE"
  "LIVE_CLIENT_ID|7D5B9C2A6F18E4B7|LIVE"
  "LIVE_CLIENT_SECRET|Wq7Lm2Zt-Hx9Kc4Vb8Nd3Rf6Yg5Jp1Sa|LIVE"
  "RTM_API_KEY|4f8a2c61d9e07b35a1c4e8f20d6b9a73|RTM"
  "RTM_SHARED_SECRET|b3e91f07c2a8d465|RTM"
  "TOODLEDO_APP_ID|Plumetra|TOODLEDO"
  "TOODLEDO_APP_TOKEN|api5c3e81f0a27d4|TOODLEDO")

set(plumetra_file_keys)
if(PLUMETRA_KEYS_FILE)
  if(NOT EXISTS "${PLUMETRA_KEYS_FILE}")
    message(FATAL_ERROR "PLUMETRA_KEYS_FILE names no file: ${PLUMETRA_KEYS_FILE}")
  endif()
  # Reconfigure when the file changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PLUMETRA_KEYS_FILE}")
  file(STRINGS "${PLUMETRA_KEYS_FILE}" plumetra_key_lines)
  foreach(line IN LISTS plumetra_key_lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([A-Z_]+)[ \t]*=[ \t]*(.*)$")
      message(FATAL_ERROR "PLUMETRA_KEYS_FILE: a line is not NAME=value (the value is not shown)")
    endif()
    set(key_name "${CMAKE_MATCH_1}")
    set(key_value "${CMAKE_MATCH_2}")
    set(plumetra_file_${key_name} "${key_value}")
    list(APPEND plumetra_file_keys ${key_name})
  endforeach()
endif()

set(PLUMETRA_KEY_DEFINITIONS "")
set(plumetra_known_keys)
foreach(entry IN LISTS plumetra_keys)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 placeholder)
  list(GET parts 2 service)
  list(APPEND plumetra_known_keys ${name})
  set(PLUMETRA_${name} "" CACHE STRING "Application key ${name} (empty: the file's value or the placeholder)")
  # Not shown by default: packagers look them up in the README.
  mark_as_advanced(PLUMETRA_${name})
  if(NOT PLUMETRA_${name} STREQUAL "")
    set(value "${PLUMETRA_${name}}")
  elseif(DEFINED plumetra_file_${name})
    set(value "${plumetra_file_${name}}")
  else()
    set(value "${placeholder}")
  endif()
  # Registrations are made of these characters; anything else (a quote, a
  # backslash) would break out of the string literal.
  if(NOT value MATCHES "^[A-Za-z0-9._~+/=@:-]+$")
    message(FATAL_ERROR "Application key ${name}: empty or has characters other than letters, digits and ._~+/=@:-")
  endif()
  if(value STREQUAL placeholder)
    set(plumetra_placeholder_${service} 1)
  endif()
  string(APPEND PLUMETRA_KEY_DEFINITIONS "#define PLUMETRA_KEY_${name} L\"${value}\"\n")
endforeach()
foreach(name IN LISTS plumetra_file_keys)
  if(NOT name IN_LIST plumetra_known_keys)
    message(FATAL_ERROR "PLUMETRA_KEYS_FILE names an unknown key: ${name}")
  endif()
endforeach()
# One placeholder left is enough for the service to refuse the sign-in.
foreach(service GOOGLE LIVE RTM TOODLEDO)
  if(plumetra_placeholder_${service})
    string(APPEND PLUMETRA_KEY_DEFINITIONS "#define PLUMETRA_KEYS_PLACEHOLDER_${service} true\n")
  else()
    string(APPEND PLUMETRA_KEY_DEFINITIONS "#define PLUMETRA_KEYS_PLACEHOLDER_${service} false\n")
  endif()
endforeach()

set(PLUMETRA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/ApplicationKeys.h.in" "${PLUMETRA_GENERATED_DIR}/ApplicationKeys.h" @ONLY)
