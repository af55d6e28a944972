# The third-party libraries, built for the target by scripts/bootstrap into .deps/mingw64, as
# imported targets: whoever links one gets its headers too.
set(PIXGRAB_DEPS ${CMAKE_SOURCE_DIR}/.deps/mingw64)
find_package(libjpeg-turbo CONFIG REQUIRED PATHS ${PIXGRAB_DEPS} NO_DEFAULT_PATH)
find_package(GTest CONFIG REQUIRED PATHS ${PIXGRAB_DEPS} NO_DEFAULT_PATH)

# zlib installs no CMake file, and libpng's names zlib by the path it was built with and gives no
# include folder: both are described here.
function(pixgrab_static_library target file)
    if(NOT EXISTS ${PIXGRAB_DEPS}/lib/${file})
        message(FATAL_ERROR "${PIXGRAB_DEPS}/lib/${file} is missing: run scripts/bootstrap (make bootstrap)")
    endif()
    add_library(${target} STATIC IMPORTED)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${PIXGRAB_DEPS}/lib/${file}
                          INTERFACE_INCLUDE_DIRECTORIES ${PIXGRAB_DEPS}/include ${ARGN})
endfunction()
pixgrab_static_library(ZLIB::ZLIB libz.a)
pixgrab_static_library(PNG::PNG libpng16.a INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
