// A simulated sensor seeded with the model defaults the program itself loads.
#include "SensorRegisters.h"
#include "SensorSeed.h"

#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/modModelModule.h"
#include "startup/core/GlobalObjects.h"

#include <QFileInfo>
#include <memory>
#include <mutex>

namespace sim {

namespace {

// The limits file, read once per process; nullptr when it is not there or holds nothing.
clsParameterDB* limits() {
    static std::once_flag once;
    static std::unique_ptr<clsParameterDB> db;
    std::call_once(once, [] {
        const QString path = clsParameterDB::DefaultFilePath();
        if (!QFileInfo(path).isFile())
            return;
        auto loaded = std::make_unique<clsParameterDB>(path);
        if (loaded->FileLoaded())
            db = std::move(loaded);
    });
    return db.get();
}

// Puts the program's global pointers back however the seed ends.
class LentGlobals {
public:
    explicit LentGlobals(clsParameterDB* db)
        : db_(gParameterDB), prefs_(gPreferences), units_(gUnits) {
        gParameterDB = db;
        gPreferences = nullptr;
        gUnits = nullptr;
    }
    ~LentGlobals() {
        gParameterDB = db_;
        gPreferences = prefs_;
        gUnits = units_;
    }
    LentGlobals(const LentGlobals&) = delete;
    LentGlobals& operator=(const LentGlobals&) = delete;

private:
    clsParameterDB* db_;
    clsTollvaneINI* prefs_;
    clsUnits* units_;
};

std::mutex seedMutex;

} // namespace

void programDefaultsSeed(QVector<uint16_t>& image, uint16_t modelId) {
    builtInSeed(image, modelId);
    clsParameterDB* db = limits();
    if (!db || !modModelModule::IsValidModelID(static_cast<int16_t>(modelId)))
        return;

    std::lock_guard lock(seedMutex);
    auto setup = std::make_unique<clsSensor>();
    for (int r = 0; r < reg::kCount; ++r)
        setup->RegisterImage[r] = static_cast<int16_t>(image[r]);
    (void)setup->SetIntRawData(0, 0, true);
    setup->Fields().ModelID = static_cast<int16_t>(modelId);
    {
        LentGlobals lent(db);
        if (!setup->DefaultData())
            return; // a default that does not fit: keep the built-in set-up whole
    }
    setup->EncodeRawData();
    for (int r = 0; r <= reg::kActiveEnd; ++r) {
        image[r] = static_cast<uint16_t>(setup->RegisterImage[r]);
        image[reg::kDefaultsFirst + r] = image[r];
    }
    image[reg::kOutputConfig] = static_cast<uint16_t>(setup->RegisterImage[reg::kOutputConfig]);
    image[reg::kIndicators] = static_cast<uint16_t>(setup->RegisterImage[reg::kIndicators]);
}

} // namespace sim
