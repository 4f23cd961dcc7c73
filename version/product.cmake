# The product's version information: the one place these values are kept.
# version/CMakeLists.txt turns them into a C++ header (for the block built
# into non-Windows executables) and into the Windows resource script.
set(TIDYBOOK_PRODUCT_NAME "Tidybook")
set(TIDYBOOK_FILE_VERSION 1 1 0 0)
set(TIDYBOOK_PRODUCT_VERSION 1 0 0 0)
set(TIDYBOOK_LEGAL_COPYRIGHT "(C) 2013-2014 Tidybook Project")
set(TIDYBOOK_COMMENTS "奇麗に保存しよう")
# Japanese, code page 932: names the string table "041103A4".
set(TIDYBOOK_LANGUAGE_HEX "0411")
set(TIDYBOOK_CODE_PAGE_HEX "03A4")
