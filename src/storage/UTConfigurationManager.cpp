/*
 * Keeps the notes index, an XML file with one note element per record, as owned records in
 * load-then-creation order plus a map from each number to the first record added under it. Load
 * parses the whole file and builds each record from the current note defaults before reading its
 * attributes; Save rebuilds the whole text through IndexText and writes it atomically. The
 * constructor loads at once, so building a manager either reads the file, writes an empty one, or
 * throws. OpenNoteStore wraps that construction: on a load error it renames the unreadable file
 * aside, tells the user, and constructs again on the now missing file.
 */
#include "storage/UTConfigurationManager.h"
#include "platform/ULanguage.h"

#include "platform/UPlatform.h"
#include "storage/UConvert.h"
#include "storage/UFileUtil.h"
#include "storage/UNoteFiles.h"
#include "storage/qzXMLReader.h"

namespace {

const std::string kDeclaration =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\" ?>";
const std::string kIndent = "    ";

// The kept name is the index name plus ".unreadable-YYYYMMDD-HHMMSS"; when that is taken the loop
// tries "-1", "-2" and so on and returns the first name with no file.
std::string SetAsideName(const std::string& fileName, const IClock& clock) {
    const TLocalDateTime now = clock.LocalNow();
    const std::string base = fileName + ".unreadable-" + PadNumber(now.Year, 4) +
                             PadNumber(now.Month, 2) + PadNumber(now.Day, 2) + "-" +
                             PadNumber(now.Hour, 2) + PadNumber(now.Minute, 2) +
                             PadNumber(now.Second, 2);
    std::string name = base;
    for (int n = 1; FileExists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

} // namespace

TConfigurationManager::TConfigurationManager(std::string fileName, TDefaultsSource defaults)
    : FileName(std::move(fileName)), Defaults_(std::move(defaults)) {
    // Loading here means a constructor that returns always holds either the file's records or a
    // freshly written empty index.
    Load();
}

TNoteConfig& TConfigurationManager::Add(int32_t id, TNoteConfig config) {
    auto record = std::make_unique<TNoteConfig>(std::move(config));
    TNoteConfig& added = *record;
    // try_emplace leaves an existing entry alone, so a second record with the same number is still
    // appended and saved but Get keeps returning the first; the pointer stays valid as the vector
    // grows because only the unique_ptr moves, not the record.
    FirstByKey_.try_emplace(id, record.get());
    Records_.emplace_back(std::to_string(id), std::move(record));
    return added;
}

TNoteConfig* TConfigurationManager::Get(int32_t id) {
    const auto found = FirstByKey_.find(id);
    return found == FirstByKey_.end() ? nullptr : found->second;
}

bool TConfigurationManager::Contains(int32_t id) const {
    return FirstByKey_.contains(id);
}

void TConfigurationManager::Load() {
    if (!FileExists(FileName)) {
        // Writing the empty index makes the file exist from the first run on; if it cannot be
        // written, Save's exception leaves the constructor.
        Save();
        return;
    }
    const std::unique_ptr<TXMLNode> document = TXMLReader::ParseText(ReadFileBytes(FileName));
    if (!document)
        throw Exception("XML DocumentElement is nil. Loading Aborted!");
    const TXMLNode* root = document->FindChild("vorn");
    if (root == nullptr)
        throw Exception("Root node element is not recognised. Loading aborted!");
    // The defaults are read once per Load, not once per record.
    const TNoteDefaults defaults = Defaults_();
    // ChildCount counts every child, not only note elements, so this reserves an upper bound.
    Records_.reserve(Records_.size() + static_cast<size_t>(root->ChildCount()));
    FirstByKey_.reserve(FirstByKey_.size() + static_cast<size_t>(root->ChildCount()));
    for (int i = 0; i < root->ChildCount(); ++i) {
        const TXMLNode& child = *root->ChildAt(i);
        if (child.Name != "note")
            continue;
        // Create draws a random place (and maybe colour) for every record; attributes present in
        // the element then overwrite those values.
        TNoteConfig config = TNoteConfig::Create(defaults);
        config.ReadFromNode(child);
        // The number is taken before the move, which leaves config emptied.
        const int32_t id = config.Id;
        Add(id, std::move(config));
    }
}

std::string TConfigurationManager::IndexText() const {
    std::string text;
    // About 220 bytes per record line, which the usual element fits.
    text.reserve(64 + Records_.size() * 220);
    text += kDeclaration + "\r\n\r\n<vorn>\r\n";
    for (const auto& [key, record] : Records_) {
        text += kIndent;
        text += record->ToXMLElement();
        text += "\r\n";
    }
    text += "</vorn>\r\n";
    return text;
}

void TConfigurationManager::Save() const {
    WriteFileAtomic(FileName, IndexText());
}

std::unique_ptr<TConfigurationManager>
OpenNoteStore(const std::string& fileName, TConfigurationManager::TDefaultsSource defaults,
              IPrompt& prompt, const IClock& clock) {
    try {
        return std::make_unique<TConfigurationManager>(fileName, defaults);
    } catch (const Exception& error) {
        // With no file on disk the error came from writing the empty index, so there is nothing to
        // set aside and the error is passed on.
        if (!FileExists(fileName))
            throw; // nothing to keep: the empty index could not be written
        const std::string keptName = SetAsideName(fileName, clock);
        if (!RenameFile(fileName, keptName))
            throw Exception(FormatText(
                Translate("TConfigurationManager",
                          "%1\r\n\r\nThe notes index \"%2\" cannot be read and cannot be set "
                          "aside; it was left untouched."),
                {error.what(), fileName}));
        prompt.ShowError(FormatText(
            Translate("TConfigurationManager",
                      "%1\r\n\r\nThe notes index could not be read. It was kept as \"%2\" and Vorn "
                      "starts with no stored note places."),
            {error.what(), keptName}));
    }
    // Reached only after a caught and reported error: the index has been renamed away, so this
    // construction finds no file and writes an empty index; an exception from that write
    // propagates.
    return std::make_unique<TConfigurationManager>(fileName, defaults);
}
