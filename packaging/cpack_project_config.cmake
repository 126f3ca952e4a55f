# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack as it packs. CPack gives every file and archive in the .deb the time
# SOURCE_DATE_EPOCH names, when it is set: the last commit's time, or outside a git checkout the
# release date's, so that two builds of one commit give the same package.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    # Commits that touch the source folder only: a folder that no git repository tracks has none.
    execute_process(COMMAND git log -1 --format=%ct -- .
        WORKING_DIRECTORY "${CPACK_PARENTHESES_SOURCE_DIR}"
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        set(epoch "${CPACK_PARENTHESES_RELEASE_EPOCH}")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
