# The release archive for Windows users: the program, its Chinese readme and
# the licence, nothing else (`cmake --build --preset windows-x86 --target
# package`). Only the "reader" component goes in, so that nothing the tests
# or their libraries install can end up in the archive.
configure_file(${PROJECT_SOURCE_DIR}/app/使用说明.txt.in ${PROJECT_BINARY_DIR}/release/使用说明.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/release/LICENSE COPYONLY)

install(TARGETS QingheReader RUNTIME DESTINATION . COMPONENT reader)
install(FILES ${PROJECT_BINARY_DIR}/release/使用说明.txt ${PROJECT_BINARY_DIR}/release/LICENSE
        DESTINATION . COMPONENT reader)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME QingheReader)
set(CPACK_PACKAGE_VENDOR "青禾书坊")
set(CPACK_PACKAGE_FILE_NAME "QingheReader-${PROJECT_VERSION}-win32")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};reader;/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The readme's Chinese name as GBK bytes with a UTF-8 copy beside them, so
# that Windows 7's zip folder, newer systems and unpackers all show it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CPACK_QH_PYTHON ${Python3_EXECUTABLE})
set(CPACK_QH_ZIP_ENTRY_NAMES ${PROJECT_SOURCE_DIR}/cmake/zip_entry_names.py)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/release_zip_names.cmake)
include(CPack)
