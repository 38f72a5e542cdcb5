#include "Core/FileUtil.h"
#include "app/quonel/FileAssoc.h"

namespace {
// No system registry here: every key creation fails, as it does without administrator rights.
class CNoFileAssocRegistry : public CFileAssocRegistry {
public:
    bool CreateKey(Root, const char*) override { return false; }
    bool SetText(Root, const char*, const char*, const char*) override { return false; }
    bool ReadDefault(Root, const char*, CTxt&) override { return false; }
    bool FileExists(const char* path) override { return path && *path && FileSize(path) >= 0; }
    void NotifyAssociationsChanged() override {}
};
}  // namespace

CFileAssocRegistry& SystemFileAssocRegistry() {
    static CNoFileAssocRegistry registry;
    return registry;
}
