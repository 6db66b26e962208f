#pragma once
// The soldier of each tier, built from our own meshes: its own colours and armour and the weapon of
// its tier. Models stand on y = 0, about 1.5 units tall, facing -z (a free stack faces the player
// coming up the track; a seated stack is turned round to run with it).
#include "core/GameTypes.h"
#include "platform/render/MeshBuilder.h"

/// The merged model of `tier`, built once and shared.
engine::MeshHandle SoliderModel(SOLIDER_TYPE tier);
/// A low-detail stand-in of the same soldier for when it is far from the camera.
engine::MeshHandle SoliderFarModel(SOLIDER_TYPE tier);
/// The two as recipes, for renderers that make them only if drawn (see engine::MeshRenderer).
engine::MeshRecipe SoliderModelRecipe(SOLIDER_TYPE tier);
engine::MeshRecipe SoliderFarModelRecipe(SOLIDER_TYPE tier);
/// The display colour of a tier (labels, effects).
glm::vec4 TierColor(SOLIDER_TYPE tier);
