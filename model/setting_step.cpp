/*
** The settings dialog. Item k lives in est[k] when it is an integer and in
** val[k] when it is a real, so the menu's two arrays are filled slot by
** slot; only each item's own slot is ever written back.
*/
#include "model/setting_step.h"

#include <math.h>
#include <string.h>

#include "host/uf_ui.h"
#include "model/round_val.h"

#define SETTING_ITEMS 14

/* A label's room in the table: the menu's field, so that the compiler
** refuses a label that does not fit. clang-tidy's clang writes these
** literals as UTF-8 (longer), so its runs alone (QUORNE_TIDY) get more. */
#ifdef QUORNE_TIDY
#define LABEL_ROOM (2 * UF_UI_MENU_LABEL_SIZE)
#else
#define LABEL_ROOM UF_UI_MENU_LABEL_SIZE
#endif

/* How an item's entry is judged. */
enum SettingRule {
  RULE_AT_LEAST_ONE, /* integer >= 1 */
  RULE_PLACES,       /* integer 0..9 */
  RULE_COLOUR,       /* integer 1..216 */
  RULE_NOT_NEGATIVE, /* real >= 0 */
  RULE_POSITIVE,     /* real > 0 */
  RULE_ABOVE_SIZE    /* real > the character size entered as item 4 */
};

struct SettingItem {
  char label[LABEL_ROOM]; /* menu label, code page 932 */
  int type;               /* 0 integer, 1 real */
  SettingRule rule;
  const char *message; /* shown when the entry is refused */
};

static const SettingItem setting_items[SETTING_ITEMS] = {
    {"最初の番号", 0, RULE_AT_LEAST_ONE, "最初の番号 は 1 以上を記入して下さい。"},
    {"直径制限", 1, RULE_NOT_NEGATIVE, "直径制限 は ゼロ 以上を記入して下さい。"},
    {"小数点以下桁数", 0, RULE_PLACES, "小数点以下桁数 は ゼロ から 9 を記入して下さい。"},
    {"文字の色", 0, RULE_COLOUR, "文字の色 は 1 から 216 を記入して下さい。"},
    {"文字サイズ", 1, RULE_POSITIVE, "文字サイズ は ゼロ 超過を記入して下さい。"},
    {"文字間隔率", 1, RULE_POSITIVE, "文字間隔率 は ゼロ 超過を記入して下さい。"},
    {"アスペクト比", 1, RULE_POSITIVE, "アスペクト比 は ゼロ 超過を記入して下さい。"},
    {"表の罫線の色", 0, RULE_COLOUR, "表の罫線の色 は 1 から 216 を記入して下さい。"},
    {"表の1行の高さ", 1, RULE_ABOVE_SIZE, "表の1行の高さ は 文字サイズ 超過を記入して下さい。"},
    {"表の番号の幅", 1, RULE_ABOVE_SIZE, "表の番号の幅 は 文字サイズ 超過を記入して下さい。"},
    {"表の直径の幅", 1, RULE_ABOVE_SIZE, "表の直径の幅 は 文字サイズ 超過を記入して下さい。"},
    {"表のXの幅", 1, RULE_ABOVE_SIZE, "表のXの幅 は 文字サイズ 超過を記入して下さい。"},
    {"表のYの幅", 1, RULE_ABOVE_SIZE, "表のYの幅 は 文字サイズ 超過を記入して下さい。"},
    {"表の右余白", 1, RULE_NOT_NEGATIVE, "表の右余白 は ゼロ 以上を記入して下さい。"},
};

/* Integers first, so that item 1 is rounded at the places just accepted. */
static const int check_order[SETTING_ITEMS] = {0, 2, 3, 7, 1, 4, 5, 6, 8, 9, 10, 11, 12, 13};

/* True when the entry of item k passes its rule; NaN passes no rule. */
static bool IsValidEntry(int k, const int ints[], const double reals[]) {
  switch (setting_items[k].rule) {
    case RULE_AT_LEAST_ONE:
      return ints[k] >= 1;
    case RULE_PLACES:
      return ints[k] >= 0 && ints[k] <= 9;
    case RULE_COLOUR:
      return ints[k] >= 1 && ints[k] <= 216;
    case RULE_NOT_NEGATIVE:
      return reals[k] >= 0.0;
    case RULE_POSITIVE:
      return reals[k] > 0.0;
    case RULE_ABOVE_SIZE:
      return reals[k] > reals[4];
  }
  return false; /* never: each rule has its case; GCC counts a default */
}

/* Stores a valid entry in the item's own slot; the limit is kept rounded. */
static void StoreEntry(u_dat_t *u_dat, int k, const int ints[], const double reals[]) {
  if (setting_items[k].type == 0)
    u_dat->est[k] = ints[k];
  else if (k == VAL_DIAMETER_LIMIT)
    u_dat->val[VAL_DIAMETER_LIMIT] =
        RoundVal(fabs(reals[1]), u_dat->est[EST_GUARD], u_dat->est[EST_PLACES]);
  else
    u_dat->val[k] = reals[k];
}

/* Returns r unchanged, or 0 after one message box per refused item. */
int SettingStep(u_dat_t *u_dat) {
  char labels[SETTING_ITEMS][UF_UI_MENU_LABEL_SIZE];
  int ints[SETTING_ITEMS];
  double reals[SETTING_ITEMS];
  int types[SETTING_ITEMS];
  for (int k = 0; k < SETTING_ITEMS; k++) {
    memcpy(labels[k], setting_items[k].label, UF_UI_MENU_LABEL_SIZE);
    ints[k] = k < EST_SLOTS ? u_dat->est[k] : 0; /* slots 8..13 belong to reals */
    reals[k] = u_dat->val[k];
    types[k] = setting_items[k].type;
  }

  int r = uc1608("クオルネ　設定", labels, SETTING_ITEMS, ints, reals, types);
  if (r == STEP_BACK || r == STEP_CANCEL) return r;

  for (int n = 0; n < SETTING_ITEMS; n++) {
    int k = check_order[n];
    if (IsValidEntry(k, ints, reals)) {
      StoreEntry(u_dat, k, ints, reals);
    } else {
      uc1601(setting_items[k].message, 1);
      r = STEP_AGAIN;
    }
  }
  return r;
}
