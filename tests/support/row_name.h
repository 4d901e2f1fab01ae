#pragma once
// Qt Test row names from narrow literals, which the build compiles to
// GB18030: newRow("确定") names the row in UTF-8, so that a failing row reads
// "(确定)" in a UTF-8 terminal instead of as GB18030 bytes. Called where
// QTest::newRow would be, with the same arguments; ASCII names stay as they
// are. What the row holds is left to the test.

#include <QTest>

#include "text_encoding.h"

// Bytes that are not GB18030 show as "?", one per byte.
//   newRow("确定")  -> a row named "\xE7\xA1\xAE\xE5\xAE\x9A" (UTF-8)
//   newRow("ascii") -> a row named "ascii"
inline QTestData& newRow(const char* gb18030Name) {
    // QTest::newRow keeps its own copy of the name.
    return QTest::newRow(utf8FromGb18030(gb18030Name).c_str());
}
