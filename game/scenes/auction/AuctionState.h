#pragma once
// Process-wide state of the auction: which storages are for sale and the
// bidding on the one on the block. Plain values, not persisted; they live for
// the whole process.
#include <cstdint>

extern int bagazu;                           // storages in this auction, 3 or 4
extern int currentBag;                       // the storage on the block, 1..bagazu
extern int dideliu_daiktu_garaze_vertes[5];  // visible value of storage n (big items), 1..4
extern int totalBagsBought;                  // cached "totalBagsBought", 0..1000

extern int playerBit;          // the storage's current price: the last bid, whoever made it
extern bool playerWinning;     // the player holds the last bid
extern int biddingTime;        // ms left on the bidding clock
extern bool opponentBit;       // an opponent bid is scheduled
extern int opponentBitTime;    // ms left until the scheduled opponent bid
extern int auctioneerSoundId;  // handle of the auctioneer's chant now playing

// The scene's screen scales (its wallet copies pinigu4, moneyTier4, sound4 and
// millis4 live with the other scenes' in game/economy/Wallet.h).
extern float scaleX4;    // visible width / 2048
extern float scaleY4;    // visible height / 1536
extern float scaleX4_1;  // storage background: visible width / picture width
extern float scaleY4_1;  // storage background: visible height / picture height
