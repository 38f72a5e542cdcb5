// The image converter call.
#include "app/remote/ImageConvert.h"
#include "Core/FileUtil.h"
#include "Core/KlxDefs.h"
#include "Core/Launch.h"
#include "Core/LaunchRequest.h"
#include "Core/Txt.h"
#include <string>

// Runs an external converter on a bitmap and judges it by exit code and output file. ConvertImage
// derives the output path, has the command line built here, launches it and deletes the source
// only after both checks pass.
void BuildConverterCommand(CTxt& cmd, const char* bitmapPath, const char* outputPath, int width, int height,
                           const char* folder) {
    cmd = "<!";
    std::string program = kImageConverterProgram;
    if (folder && *folder) program = std::string(folder) + "/" + program;
    AppendQuotedArg(cmd, program.c_str());
    CTxt number;
    number.Format(" %d ", static_cast<int>(SYSTEM_MARKER));
    cmd += number;
    AppendQuotedArg(cmd, bitmapPath);
    cmd += " ";
    AppendQuotedArg(cmd, outputPath);
    if (width > 0) {
        // Width 640 with height 0 gives " 640 640"; with width 0 a height is ignored.
        number.Format(" %d %d", width, height > 0 ? height : width);
        cmd += number;
    }
}

int ConvertImage(const char* bitmapPath, CTxt& msg, int deleteSource, int width, int height, const char* folder) {
    CTxt output(bitmapPath ? bitmapPath : "");
    output.MakeFileExt("jpg");
    // An old output must go first, or the size check below could measure an earlier run's file.
    if (FileSize(output) >= 0) FileDelete(output, 1);

    CTxt cmd;
    BuildConverterCommand(cmd, bitmapPath, output, width, height, folder);
    int code = LaunchProgram(cmd, 0);
    if (code != 0) {
        msg.Format("Launch Error %s (%d)", static_cast<const char*>(cmd), code);
        return -1;
    }
    int size = FileSize(output);
    // A missing file has a negative size, so this one test covers both missing and stunted output.
    if (size < 100) {
        msg.Format("Output Error %s (%d)", static_cast<const char*>(cmd), size);
        return -2;
    }
    if (deleteSource == 1) FileDelete(bitmapPath, 1);
    msg = output;
    return 0;
}
