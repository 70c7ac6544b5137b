# Language levels, warnings, sanitizers and the two helpers that every target is made with.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 99)
set(CMAKE_C_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

add_compile_options(-Wall -Wextra -Wformat=2 -fno-semantic-interposition -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(TAVRIN_WERROR)
    add_compile_options(-Werror)
endif()
if(TAVRIN_SANITIZE)
    add_compile_options(-fsanitize=${TAVRIN_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${TAVRIN_SANITIZE})
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    # These relaxations are what ccache needs to cache objects that use a precompiled header.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
endif()

set(TAVRIN_COMMON_HEADERS
    <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <functional> <list> <map> <memory>
    <mutex> <optional> <string> <string_view> <thread> <vector>)

# Sets `variable` to the C++ sources in and below `folder`.
function(tavrin_sources variable folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# Compiles `folder` into the object library `name`, which becomes a part of libtavrinsdk.
function(tavrin_add_layer name folder)
    tavrin_sources(sources ${PROJECT_SOURCE_DIR}/${folder})
    if(NOT sources)
        add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/base/last_error.h)
        set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
        return()
    endif()
    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PUBLIC tavrin_options)
    target_precompile_headers(${name} PRIVATE ${TAVRIN_COMMON_HEADERS})
    set_property(GLOBAL APPEND PROPERTY TAVRIN_LAYERS ${name})
endfunction()
