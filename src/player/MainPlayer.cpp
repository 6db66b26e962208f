#include "player/MainPlayer.h"

#include "platform/Transform.h"

void MainPlayer::Initalize() { transform().SetPosition(glm::vec3(0.0f)); }
