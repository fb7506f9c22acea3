// Builds the whole game into an empty scene.
#pragma once

#include "platform/adverts.h"
#include "platform/games_service.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "scene/content.h"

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
