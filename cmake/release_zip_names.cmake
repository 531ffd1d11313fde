# Run by CPack after it has made the release zip: its entry names as
# cmake/zip_entry_names.py stores them (GBK with a Unicode Path field).
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${CPACK_QH_PYTHON} ${CPACK_QH_ZIP_ENTRY_NAMES} ${archive} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "could not store the entry names of ${archive}: ${result}")
    endif()
endforeach()
