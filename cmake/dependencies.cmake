# The third-party libraries, built for the target by scripts/bootstrap into .deps/mingw64, as
# imported targets: whoever links one gets its headers too.
set(PIXGRAB_DEPS ${CMAKE_SOURCE_DIR}/.deps/mingw64)
find_package(libjpeg-turbo CONFIG REQUIRED PATHS ${PIXGRAB_DEPS} NO_DEFAULT_PATH)
find_package(GTest CONFIG REQUIRED PATHS ${PIXGRAB_DEPS} NO_DEFAULT_PATH)
