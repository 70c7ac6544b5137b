# Build settings: values that the library and the devices must agree on. They reach the code as "tavrin_settings.h".

# The scramble table of the credential scrambler, our own choice: the devices that read and write scrambled
# credentials must be built with the same one. One {sign, constant} row per class of position; the byte at position
# j, of class j modulo the number of rows, is raised by sign * j + constant (modulo 256).
set(TAVRIN_SCRAMBLE_TABLE "{+1, 0x35}, {-1, 0x5b}, {+1, 0x1d}, {-1, 0x77}, {+1, 0x0c}, {-1, 0x42}, {+1, 0x69}"
    CACHE STRING "Rows {sign, constant} of the credential scramble table")

# The dynamic login password is computed over the encryption time rounded down to this many seconds. The devices
# and the simulator round by the same interval; the value is our own choice.
set(TAVRIN_DYNAMIC_PASSWORD_INTERVAL 3600 CACHE STRING "Rounding interval of the dynamic password, in seconds")
if(NOT TAVRIN_DYNAMIC_PASSWORD_INTERVAL MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "TAVRIN_DYNAMIC_PASSWORD_INTERVAL must be a positive number of seconds")
endif()

configure_file(cmake/tavrin_settings.h.in generated/tavrin_settings.h @ONLY)
