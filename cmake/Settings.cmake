# Build settings: values that the library and the devices must agree on. They reach the code as "tavrin_settings.h".

configure_file(cmake/tavrin_settings.h.in generated/tavrin_settings.h @ONLY)
