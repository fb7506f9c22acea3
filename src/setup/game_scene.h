// Builds the whole game into an empty scene.
#pragma once

#include "platform/scene/scene.h"
#include "platform/services/adverts.h"
#include "platform/services/games_service.h"
#include "platform/store/preferences.h"
#include "setup/content/content.h"

namespace tilegrove {

struct Services {
  Preferences& local_scores;  // The store of the local games service.
  // Where one is null the local service is built, with its screens.
  Adverts* adverts = nullptr;
  GamesService* games = nullptr;
};

// Throws `AssetError` if the content lacks something that a screen needs.
void BuildGameScene(Scene& scene, const Content& content, const Services& services);

}  // namespace tilegrove
