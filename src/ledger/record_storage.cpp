#include "record_storage.h"

#include <cerrno>
#include <new>

#include "data_directory.h"
#include "profile_file.h"
#include "text_encoding.h"

namespace {

// File names are spelled in the file system's encoding.
std::string pathIn(const std::string& directory, const char8_t* fileName) {
    return directory + "/" + reinterpret_cast<const char*>(fileName);
}

// Thirty saves: a month of daily saves, or years of monthly ones.
constexpr std::size_t kKeptRecords = 30;

}  // namespace

void LoadTotal(ControlTexts& window, const std::string& dataDirectory,
               const std::string& programDirectory) {
    const std::string path =
        readablePath(reinterpret_cast<const char*>(u8"文本.ini"), dataDirectory, programDirectory);
    window.WriteControlText(kTotal, ReadProfileValue(path, "保存", "数据"));
}

void SaveRecord(ControlTexts& window, const std::string& dataDirectory) {
    std::string path = pathIn(dataDirectory, u8"文本.txt");
    // An installed program's data directory appears with its first record.
    ProfileWriteResult result;
    result.reason = gb18030FromLocale(makeDataDirectory(dataDirectory));
    if (result.reason.empty()) {
        try {
            // Whatever the save replaces is kept, so that no record is lost:
            // a month's notebook saved over, or lines a person added.
            const BackupPlace backup{pathIn(dataDirectory, u8"备份"),
                                     reinterpret_cast<const char*>(u8"文本.txt"), kKeptRecords};
            result = WriteProfileValue(path, "金额消费记录", "金额消费",
                                       window.ReadControlText(kNotebook), backup);
        } catch (const std::bad_alloc&) {
            // Taking the notebook's text ran out of memory; what it had taken
            // is freed on the way here, and the file was not touched.
            result = profileWriteFailure(ENOMEM);
        }
    }
    if (result.written) {
        window.ShowMessage("数据已保存！", 0);
        return;
    }
    // A record that did not reach the file must not look saved: the person
    // may close the window next.
    try {
        window.ShowMessage("数据保存失败！\r\n" + gb18030FromUtf8(path) + "\r\n" + result.reason, 0,
                           "错误");
    } catch (const std::bad_alloc&) {
        // Not even the box fits in memory: the save failed, the notebook
        // keeps its text, and the program goes on.
    }
}
