#pragma once
// The weapon record: made by a stack's effect receiver and shared by reference with its soldier and
// every projectile the soldier fires, so fire gates that change it reach projectiles in flight.

struct Fire {
    /// Shot period in sixtieths of a second (60 is one shot a second, smaller is faster); 10..80.
    float rate = 60.0f;
    /// How far a projectile flies along the track, world units; 5..25.
    float range = 9.0f;
    /// Damage of one hit.
    int power = 1;
};
