/*
 * Defines the auction's shared globals at their starting values: three storages, the first on the
 * block, a full 9000 ms clock.
 */
#include "game/scenes/auction/AuctionState.h"

int bagazu = 3;
int currentBag = 1;
int dideliu_daiktu_garaze_vertes[5] = {0, 0, 0, 0, 0};
int totalBagsBought = 0;

int playerBit = 0;
bool playerWinning = false;
int biddingTime = 9000;
bool opponentBit = false;
int opponentBitTime = 0;
int auctioneerSoundId = 0;

float scaleX4 = 1;
float scaleY4 = 1;
float scaleX4_1 = 1;
float scaleY4_1 = 1;
