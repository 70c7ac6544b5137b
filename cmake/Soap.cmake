# Generates the gSOAP client code from the interface definitions in src/soap/.
#
# One soapcpp2 run serves every service. The output lands in the build directory, is compiled into an object
# library of its own that joins the layers, and is included as "gsoap/soapH.h".

find_program(SOAPCPP2_PROGRAM soapcpp2 REQUIRED)

file(GLOB TAVRIN_SOAP_DEFINITIONS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/soap/*.gsoap)
set(TAVRIN_SOAP_OUTPUT ${PROJECT_BINARY_DIR}/generated/gsoap)
set(TAVRIN_SOAP_SOURCES ${TAVRIN_SOAP_OUTPUT}/soapC.cpp ${TAVRIN_SOAP_OUTPUT}/soapClient.cpp)

# -2: SOAP 1.2; -C: client side; -L -x -w: no libraries, sample messages or schemas; -Ec -Ed: the deep copy and
# delete functions, which the gSOAP runtime calls back into.
add_custom_command(
    OUTPUT ${TAVRIN_SOAP_SOURCES} ${TAVRIN_SOAP_OUTPUT}/soapH.h ${TAVRIN_SOAP_OUTPUT}/soapStub.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRIN_SOAP_OUTPUT}
    COMMAND ${SOAPCPP2_PROGRAM} -2 -C -L -x -w -c++11 -Ec -Ed -d${TAVRIN_SOAP_OUTPUT}
            -I${PROJECT_SOURCE_DIR}/src/soap ${PROJECT_SOURCE_DIR}/src/soap/tavrin.gsoap
    DEPENDS ${TAVRIN_SOAP_DEFINITIONS}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Generating the SOAP client code"
    VERBATIM)
add_custom_target(tavrin_soap_generate DEPENDS ${TAVRIN_SOAP_SOURCES})

add_library(tavrin_soap_generated OBJECT ${TAVRIN_SOAP_SOURCES})
target_link_libraries(tavrin_soap_generated PUBLIC tavrin_options)
# Generated code is not ours to keep free of warnings.
target_compile_options(tavrin_soap_generated PRIVATE -w)
set_property(GLOBAL APPEND PROPERTY TAVRIN_LAYERS tavrin_soap_generated)

# Everything that is compiled with the library's options may include the generated headers.
add_dependencies(tavrin_options tavrin_soap_generate)
