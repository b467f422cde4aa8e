// Line files of UTF-16 text and path-string routines.
//
// A line file (the database side file of a project) holds each line as its
// UTF-16 little-endian code units followed by the two bytes 0D 0A; there is no
// byte-order mark.
//
// The path routines accept "/" and "\" alike as separators.
#ifndef VOKAPP_FRAME_FILE_ROUTINES_H_
#define VOKAPP_FRAME_FILE_ROUTINES_H_

#include <QString>

class QIODevice;

// Appends the text's UTF-16LE code units and the bytes 0D 0A to the file
// (created when missing). A failure is logged under "WriteStrCode".
void WriteStrCode(const QString& text, const QString& path);

// Reads the next line of a line file from the device's current position.
// False, with an empty line, when no byte is left. The file is read a code unit
// (two bytes) at a time, and the line ends at the unit whose bytes are 0D 0A, so
// every text that WriteStrCode wrote reads back whole, whatever its characters.
// A lone 0x0D stays in the line. A last odd byte becomes a code unit of its own
// (that byte, high byte 0). A failure is logged under "ReadLine" and gives false.
bool ReadLine(QIODevice& file, QString& line);

// The path without the extension of its file name: "proj.qmj" gives "proj"; a
// name without "." is returned unchanged, also when a folder name holds one
// ("/a.b/proj" stays "/a.b/proj").
QString GetFileNameNoExt(const QString& path);

// The folder part: everything before the last separator. An empty path gives "";
// a path without any separator gives "" and is logged under "GetPath".
QString GetPath(const QString& path);

// The name part: everything after the last separator; a path without one is
// returned whole ("/x" gives "x").
QString GetFileName(const QString& path);

#endif  // VOKAPP_FRAME_FILE_ROUTINES_H_
