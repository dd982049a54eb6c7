# What the cross-built programs need beside their own files on Windows, and how the tests run them
# here: MinGW's C++ runtime and thread library, which Qt's DLLs link as ours do, are installed
# beside the program; tests and test discovery run the programs under Wine, in a Wine prefix of
# this build's own, finding those DLLs and Qt's where they lie.
set(BRIMBEL_MINGW_RUNTIME)
foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dllPath OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  cmake_path(NORMAL_PATH dllPath)
  list(APPEND BRIMBEL_MINGW_RUNTIME ${dllPath})
endforeach()

set(dllFolders ${BRIMBEL_WINDOWS_DEPS}/qt/bin)
foreach(dll IN LISTS BRIMBEL_MINGW_RUNTIME)
  cmake_path(GET dll PARENT_PATH folder)
  list(APPEND dllFolders ${folder})
endforeach()
list(REMOVE_DUPLICATES dllFolders)
list(JOIN dllFolders ":" dllFolders)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/in-wine
  ${CMAKE_BINARY_DIR}/wine-prefix ${dllFolders})

install(FILES ${BRIMBEL_MINGW_RUNTIME} DESTINATION ${CMAKE_INSTALL_BINDIR})
