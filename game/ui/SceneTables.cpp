// One row per scene for everything the kit does differently from scene to scene.
#include <map>

#include "engine/input/Input.h"
#include "engine/nodes/Menu.h"
#include "game/app/RowLookup.h"
#include "game/ui/SceneKit.h"

namespace game::ui {

namespace {

// Dialog z-order and the tags that "close" removes.
const PopupRow kPopupRows[] = {
    {SceneId::MainMenu, 5, {2, 777}},  // 2: every dialog; 777: the ring-count chooser
    {SceneId::Specials, 5, {2}},
    {SceneId::SlotMachine, 5, {22}},
    {SceneId::BlackJack, 99, {222}},
    {SceneId::Auction, 100, {222}},        // the pause dialog 333 closes through its own resume
    {SceneId::Reveal, 5, {22222, 33333}},  // 22222 wallet, 33333 exit confirmation
    {SceneId::Hanoi, 99, {222}},
};

// Back key: which children mean "a dialog is open", what goes, and what the key
// does with no dialog. The main menu also counts an open ring-count chooser
// (777) as a dialog, so the first press closes it instead of ending the game.
const BackKeyRow kBackKeyRows[] = {
    {SceneId::MainMenu, {2, 777}, {2, 777}, BackWithoutDialog::EndApplication},
    {SceneId::Specials, {2}, {2}, BackWithoutDialog::ToMainMenu},
    // The slot machine silences its spin loop on the way out (and closes its paytable first).
    {SceneId::SlotMachine, {22}, {22}, BackWithoutDialog::SceneAction},
    {SceneId::BlackJack, {222}, {222}, BackWithoutDialog::ToMainMenu},
    {SceneId::Auction, {222}, {222}, BackWithoutDialog::SceneAction},
    {SceneId::Reveal, {22222}, {22222, 33333}, BackWithoutDialog::SceneAction},
    {SceneId::Hanoi, {}, {}, BackWithoutDialog::ToMainMenu},
};

// Shortcut keys: a controller's A and Start where a pad player needs them
// beside the focus (A elsewhere presses the focused button).
namespace keys = eng::keys;
const ShortcutRow kShortcutRows[] = {
    {SceneId::Auction, keys::kSpace, Shortcut::Bid},
    {SceneId::Auction, keys::kPadA, Shortcut::Bid},
    {SceneId::Auction, keys::of('p'), Shortcut::Pause},
    {SceneId::Auction, keys::kPadStart, Shortcut::Pause},
    {SceneId::BlackJack, keys::of('h'), Shortcut::Hit},
    {SceneId::BlackJack, keys::of('s'), Shortcut::Stand},
    {SceneId::BlackJack, keys::of('1'), Shortcut::Bet1},
    {SceneId::BlackJack, keys::of('5'), Shortcut::Bet5},
    {SceneId::BlackJack, keys::of('0'), Shortcut::Bet10},
    {SceneId::SlotMachine, keys::kSpace, Shortcut::Spin},
    {SceneId::SlotMachine, keys::kPadStart, Shortcut::Spin},
    {SceneId::Hanoi, keys::of('1'), Shortcut::Tower1},
    {SceneId::Hanoi, keys::of('2'), Shortcut::Tower2},
    {SceneId::Hanoi, keys::of('3'), Shortcut::Tower3},
    {SceneId::Hanoi, keys::kPadLeft, Shortcut::Tower1},
    {SceneId::Hanoi, keys::kPadUp, Shortcut::Tower2},
    {SceneId::Hanoi, keys::kPadRight, Shortcut::Tower3},
};

// The title along the top of each dialog.
const DialogRow kDialogRows[] = {
    {Dialog::Wallet, "wallet_title", "your wallet"},
    {Dialog::MoneyShop, "money_shop_title", "more money"},
    {Dialog::AuctionWait, "auction_wait_title", "the auction is not ready"},
    {Dialog::CasinoChooser, "casino_title", "casino"},
    {Dialog::RingCount, "hanoi_title", "Tower of Hanoi"},
    {Dialog::Help, nullptr, nullptr},
    {Dialog::Career, nullptr, nullptr},
    {Dialog::Special, "special_item", "special item"},
    {Dialog::AuctionPause, "pause_title", "auction paused"},
    {Dialog::RevealExit, "reveal_exit_title", "leave the reveal?"},
    {Dialog::HanoiRules, "hanoi_rules_title", "rules"},
    {Dialog::Leaderboard, "best_balances_title", "your best balances"},
    {Dialog::PrivacyPolicy, "privacy_title", "privacy policy"},
    {Dialog::MoreApps, "more_apps_title", "more games"},
};

using eng::Transition;
const SwitchRow kSwitchRows[] = {
    {SceneId::MainMenu, SceneId::Auction, Transition::moveInFromBottom(0.5f)},
    {SceneId::MainMenu, SceneId::Specials, Transition::crossFade(0.5f)},
    {SceneId::MainMenu, SceneId::SlotMachine, Transition::moveInFromTop(0.5f)},
    {SceneId::MainMenu, SceneId::BlackJack, Transition::moveInFromTop(0.5f)},
    {SceneId::MainMenu, SceneId::Hanoi, Transition::moveInFromTop(0.5f)},
    {SceneId::Auction, SceneId::Reveal, Transition::moveInFromTop(0.4f)},
    {SceneId::Reveal, SceneId::MainMenu, Transition::crossFade(1.0f)},
    {SceneId::Specials, SceneId::MainMenu, Transition::crossFade(0.5f)},
    {SceneId::SlotMachine, SceneId::MainMenu, Transition::moveInFromBottom(0.5f)},
    {SceneId::BlackJack, SceneId::MainMenu, Transition::moveInFromBottom(0.5f)},
    {SceneId::Hanoi, SceneId::MainMenu, Transition::moveInFromBottom(0.5f)},
};

}  // namespace

const PopupRow& popupRow(SceneId scene) {
  return rowOrFirst(kPopupRows, scene);  // every scene has a row
}
const DialogRow& dialogRow(Dialog dialog) {
  for (const DialogRow& row : kDialogRows) {
    if (row.dialog == dialog) return row;
  }
  return kDialogRows[0];
}
const BackKeyRow& backKeyRow(SceneId scene) {
  return rowOrFirst(kBackKeyRows, scene);
}

bool shortcutFor(SceneId scene, int key, Shortcut& action) {
  for (const ShortcutRow& row : kShortcutRows) {
    if (row.scene == scene && row.key == key) {
      action = row.action;
      return true;
    }
  }
  return false;
}

void bindShortcuts(SceneId scene, const std::function<eng::MenuItem*(Shortcut)>& button) {
  for (const ShortcutRow& row : kShortcutRows) {
    if (row.scene != scene) continue;
    if (eng::MenuItem* item = button(row.action)) item->addShortcut(row.key);
  }
}

const SwitchRow* findSwitch(SceneId from, SceneId to) {
  for (const SwitchRow& row : kSwitchRows) {
    if (row.from == from && row.to == to) return &row;
  }
  return nullptr;
}

bool hasSwitch(SceneId from, SceneId to) {
  return findSwitch(from, to) != nullptr;
}

eng::Transition transitionFor(SceneId from, SceneId to) {
  const SwitchRow* row = findSwitch(from, to);
  return row ? row->transition : eng::Transition::none();
}

}  // namespace game::ui
