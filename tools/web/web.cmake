# The browser build's libraries: built by tools/web/setup.sh from Debian's source
# packages into QUORVEL_WEB_PREFIX, offered under the same target names as the desktop's
# system libraries, so every area's CMakeLists stays as it is.
set(QUORVEL_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Static WebAssembly libraries made by tools/web/setup.sh")
if(NOT EXISTS "${QUORVEL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${QUORVEL_WEB_PREFIX}: run tools/web/setup.sh first")
endif()
set(QUORVEL_TESTS OFF CACHE BOOL "" FORCE)
set(QUORVEL_BENCH OFF CACHE BOOL "" FORCE)

set(web_lib ${QUORVEL_WEB_PREFIX}/lib)
set(web_inc ${QUORVEL_WEB_PREFIX}/include)

function(quorvel_web_target name)
  cmake_parse_arguments(arg "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${arg_LIBS}")
endfunction()

# Libraries are linked by their paths: emcc's -lSDL2_mixer would silently mean its own
# port, which it would try to download.
quorvel_web_target(PkgConfig::SDL2
  INCLUDES ${web_inc} ${web_inc}/SDL2
  LIBS ${web_lib}/libSDL2_ttf.a ${web_lib}/libSDL2_image.a ${web_lib}/libSDL2_mixer.a ${web_lib}/libSDL2.a
       ${web_lib}/libharfbuzz.a ${web_lib}/libfreetype.a ${web_lib}/libpng16.a ${web_lib}/libz.a)
quorvel_web_target(PkgConfig::FRIBIDI INCLUDES ${web_inc} ${web_inc}/fribidi LIBS ${web_lib}/libfribidi.a)
quorvel_web_target(SQLite::SQLite3 INCLUDES ${web_inc} LIBS ${web_lib}/libsqlite3.a)
quorvel_web_target(nlohmann_json::nlohmann_json INCLUDES ${web_inc})
# The browser's fetch replaces the HTTP library, and the game runs on one thread.
quorvel_web_target(PkgConfig::HTTPLIB)
quorvel_web_target(Threads::Threads)

# em++ 3.1.6's libc++ has only the coroutines TS: a <coroutine> of our own maps onto it.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/engine/web/compat)
# clang 14 notes that it finds the TS's traits; that is the point of the shim.
add_compile_options(-fcoroutines-ts -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
# Sized for a phone's first download: -Os after the configuration's -O3 (the last -O
# wins), for the compile and for the linker's wasm-opt pass.
add_compile_options(-Os)
add_link_options(-Os)

# Inside the page the generated assets are packed at /assets.
set(QUORVEL_ASSET_DIR /assets)

# Every compile and link runs with the same emscripten set-up as the configure step, also
# when the build is started without the preset's environment.
set(QUORVEL_EM_CONFIG "$ENV{EM_CONFIG}" CACHE FILEPATH "emscripten config written by tools/web/setup.sh")
set(web_env ${CMAKE_COMMAND} -E env EM_CONFIG=${QUORVEL_EM_CONFIG} NODE_PATH=/usr/share/nodejs
            NODE_OPTIONS=--no-experimental-fetch)
set(CMAKE_C_COMPILER_LAUNCHER ${web_env})
set(CMAKE_CXX_COMPILER_LAUNCHER ${web_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${web_env})
