# Fails listing every QML file that qmlformat would change; a file agrees
# when qmlformat's output is the file itself.
#   cmake -DQMLFORMAT=<qmlformat> -DFILES="<a.qml;b.qml>" -P qmlformat-check.cmake
set(differing "")
foreach(file IN LISTS FILES)
    execute_process(COMMAND ${QMLFORMAT} ${file}
        OUTPUT_VARIABLE formatted ERROR_VARIABLE errors RESULT_VARIABLE result)
    file(READ ${file} original)
    if(NOT result EQUAL 0)
        list(APPEND differing "${file} (qmlformat failed: ${errors})")
    elseif(NOT formatted STREQUAL original)
        list(APPEND differing ${file})
    endif()
endforeach()
if(differing)
    list(JOIN differing "\n  " listed)
    message(FATAL_ERROR "Not as qmlformat writes them (run qmlformat -i on them):\n  ${listed}")
endif()
