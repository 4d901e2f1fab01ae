#pragma once
// The starting total from 文本.ini and the saved record in 文本.txt, both in
// the data directory (a path in the file system's encoding, UTF-8; where it
// lies is the platform's dataDirectory()). The files' format is the profile
// layer's; the window runs these two on its created event and on "保存".

#include <string>

#include "control_texts.h"

// Shows the value of 数据 in [保存] of 文本.ini as the caption of 透明标签1,
// unchanged (no number conversion); empty when the file, section or key is
// missing. The file is the data directory's, or, when that has none, the one
// beside the program (programDirectory). Touches no other control.
void LoadTotal(ControlTexts& window, const std::string& dataDirectory,
               const std::string& programDirectory);

// Creates the data directory when it is missing, writes the text of 编辑框2
// as 金额消费 in [金额消费记录] of 文本.txt and confirms with "数据已保存！".
// The file it replaces is kept first in the folder 备份 beside it, as
// 文本-YYYYMMDD-HHMMSS.txt, the newest 30 kept; a copy that cannot be kept
// fails the save.
// When the directory or the file cannot be written, or the memory runs out
// on the way, says so in a box captioned "错误" with the file's path and the
// reason; the notebook keeps its text and the earlier file stays as it was.
void SaveRecord(ControlTexts& window, const std::string& dataDirectory);
