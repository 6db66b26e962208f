/*
 * Calls SpeedDec on the first stack contact only; an exit contact sets normal speed again and
 * switches the volume off.
 */
#include "track/DecBooster.h"

#include "platform/audio/AudioSource.h"
#include "player/MainPlayer.h"
#include "track/TrackEffects.h"

void DecBooster::InTrig(SoliderStackResult& triggerResult) {
    (void)triggerResult;
    if (login) return;
    login = true;
    if (MainPlayer* p = TrackPlayer()) p->SpeedDec();
    PlaySfx(boostSound);
}

void DecBooster::InExit() {
    if (MainPlayer* p = TrackPlayer()) p->SpeedNormal();
    SwitchOffVolume(gameObject());
}
