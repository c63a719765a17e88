# Fails when an installed settings file carries a value for an entry the settings file marks
# secret, or any of the secret values themselves.
#   cmake -DSOURCE=assets/Settings.json -DINSTALLED=<root>/usr/share/roost/Settings.json -P ...
include("${CMAKE_CURRENT_LIST_DIR}/SettingsSecrets.cmake")
file(READ "${SOURCE}" source_json)
file(READ "${INSTALLED}" installed_json)
roost_settings_secrets("${source_json}" secret_keys)
foreach(key ${secret_keys})
  string(JSON value GET "${source_json}" "${key}" value)
  string(FIND "${installed_json}" "${value}" at)
  if(NOT value STREQUAL "" AND at GREATER -1)
    message(FATAL_ERROR "${INSTALLED} carries the secret value of ${key}")
  endif()
  string(JSON installed_value GET "${installed_json}" "${key}" value)
  if(NOT installed_value STREQUAL "")
    message(FATAL_ERROR "${INSTALLED} carries a value for the secret ${key}")
  endif()
endforeach()
message(STATUS "no secret in ${INSTALLED}")
