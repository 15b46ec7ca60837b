#include "platform/services/cloud_store.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/engine.h"
#include "platform/engine/text_file.h"

namespace wick {

namespace {

// Runs the local cloud store's synchronisations on the game clock.
class CloudStoreClock : public System {
 public:
  void afterFrame(Engine& engine) override {
    if (auto* s = dynamic_cast<LocalCloudStore*>(engine.service<CloudStore>())) {
      s->update(engine.clock().frameTime);
    }
  }
};

}  // namespace

LocalCloudStore::LocalCloudStore(Engine& engine, std::filesystem::path file)
    : engine_(engine), file_(std::move(file)) {
  if (!engine_.system<CloudStoreClock>()) engine_.addSystem(std::make_unique<CloudStoreClock>());
  if (file_.empty()) return;
  std::string text;
  std::string error;
  const ReadResult read = readTextFile(file_, kMaxCloudBytes, text, &error);
  if (read == ReadResult::Missing) return;  // no backup made yet
  if (read != ReadResult::Ok) {
    engine_.log().warn(error + "; the cloud store starts empty");
    return;
  }
  const std::optional<nlohmann::json> parsed = parseJsonText(text, file_.string(), &error);
  if (!parsed || !parsed->is_object()) {
    engine_.log().warn(
        file_.string() + ": is not a JSON object of texts (" +
        (parsed ? std::string("another value") : error.substr(file_.string().size() + 2)) +
        "); the cloud store starts empty");
    return;
  }
  const nlohmann::json& j = *parsed;
  for (const auto& [key, value] : j.items()) {
    if (value.is_string()) {
      values_[key] = value.get<std::string>();
    } else {
      engine_.log().warn(file_.string() + ": key " + key + " does not hold a text; left out");
    }
  }
}

void LocalCloudStore::initialize() {
  initialized_ = true;
  syncIn_ = syncDelay;
  engine_.log().info("cloud store: initialized (local service)");
}

void LocalCloudStore::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
  syncIn_ = syncDelay;
}

std::optional<std::string> LocalCloudStore::getString(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

int LocalCloudStore::addSyncHandler(CloudSyncHandler handler) {
  const int id = nextHandlerId_++;
  handlers_.emplace_back(id, std::move(handler));
  return id;
}

void LocalCloudStore::removeSyncHandler(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void LocalCloudStore::update(float dt) {
  // Nothing reaches the "server" before the store is initialized.
  if (!initialized_ || syncIn_ < 0.0f) return;
  syncIn_ -= dt;
  if (syncIn_ > 0.0f) return;
  syncIn_ = -1.0f;
  const bool ok = synchronise();
  ++syncCount_;
  // A handler may unregister itself (or another) while it runs.
  const auto handlers = handlers_;
  for (const auto& [id, h] : handlers) {
    if (h) h(ok);
  }
}

bool LocalCloudStore::synchronise() {
  if (file_.empty()) return true;
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values_) j[key] = value;
  const std::filesystem::path tmp = file_.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump() << "\n";
    out.flush();
    if (!out) {
      engine_.log().warn(tmp.string() + ": cannot be written; the cloud texts stay in memory");
      out.close();
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);  // a full disk leaves no half file behind
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file_, ec);
  if (ec) {
    engine_.log().warn(file_.string() + ": " + ec.message());
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return false;
  }
  return true;
}

CloudStore& cloudStore() {
  Engine* e = Engine::current();
  if (auto* s = e->service<CloudStore>()) return *s;
  auto local = std::make_shared<LocalCloudStore>(*e);
  e->provide<CloudStore>(local);
  return *local;
}

void installCloudStore(Engine& engine, const std::filesystem::path& saveDir) {
  engine.provide<CloudStore>(std::make_shared<LocalCloudStore>(engine, saveDir / "cloud.json"));
}

}  // namespace wick
