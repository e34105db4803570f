# The libraries of the browser build (Emscripten): the ones built from Debian's sources into
# ORVANE_WEB_DEPS by scripts/web/deps.sh, found under the same target names as on the desktop, and
# empty stand-ins for what the browser provides itself (threads are not used, GL is WebGL).

set(ORVANE_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT ORVANE_WEB_DEPS OR NOT EXISTS ${ORVANE_WEB_DEPS}/lib/libz.a)
  message(FATAL_ERROR "ORVANE_WEB_DEPS must name the prefix scripts/web/deps.sh builds (make web does)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${ORVANE_WEB_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${ORVANE_WEB_DEPS})

set(ZLIB_ROOT ${ORVANE_WEB_DEPS})
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
find_package(box2d REQUIRED)
find_package(pugixml REQUIRED)
set(RAPIDJSON_INCLUDE_DIRS ${ORVANE_WEB_DEPS}/include)

function(orvane_web_stand_in name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()
orvane_web_stand_in(Threads::Threads)
orvane_web_stand_in(PkgConfig::GLES2)
orvane_web_stand_in(PkgConfig::EGL)
orvane_web_stand_in(CURL::libcurl)
add_library(PkgConfig::MINIZIP STATIC IMPORTED GLOBAL)
set_target_properties(PkgConfig::MINIZIP PROPERTIES
  IMPORTED_LOCATION ${ORVANE_WEB_DEPS}/lib/libminizip.a
  INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
