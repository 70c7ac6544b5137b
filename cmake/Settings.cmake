# Build settings: values that the library and the devices must agree on. They reach the code as "tavrin_settings.h".

# The dynamic login password is computed over the encryption time rounded down to this many seconds. The devices
# and the simulator round by the same interval; the value is our own choice.
set(TAVRIN_DYNAMIC_PASSWORD_INTERVAL 3600 CACHE STRING "Rounding interval of the dynamic password, in seconds")
if(NOT TAVRIN_DYNAMIC_PASSWORD_INTERVAL MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "TAVRIN_DYNAMIC_PASSWORD_INTERVAL must be a positive number of seconds")
endif()

configure_file(cmake/tavrin_settings.h.in generated/tavrin_settings.h @ONLY)
