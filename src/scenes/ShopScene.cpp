/*
 * Clears the board when drawn; its update leaves all state unchanged.
 */
#include "scenes/ShopScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"

void TQelShopScene::Reset() {
  TQelScene::Reset();
}

void TQelShopScene::Draw() { VesperDraw().Board().Clear(); }

void TQelShopScene::Update() {}
