/*
 * Speeds the player up once per strip: login latches on the first contact, so stacks entering
 * behind it repeat neither call nor sound.
 */
#include "track/AddBooster.h"

#include "platform/audio/AudioSource.h"
#include "player/MainPlayer.h"
#include "track/TrackEffects.h"

void AddBooster::InTrig(SoliderStackResult& triggerResult) {
    (void)triggerResult;
    if (login) return;
    login = true;
    if (MainPlayer* p = TrackPlayer()) p->SpeedUp();
    PlaySfx(boostSound);
}

void AddBooster::InExit() {
    if (MainPlayer* p = TrackPlayer()) p->SpeedNormal();
    SwitchOffVolume(gameObject());
}
