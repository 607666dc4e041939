/*
** The settings step: one menu dialog of the 14 values that shape the
** table, checked item by item before they reach the record.
*/
#ifndef QUORNE_MODEL_SETTING_STEP_H
#define QUORNE_MODEL_SETTING_STEP_H

#include "model/u_dat.h"

/* The dialog's answer when it is Back (1), Cancel (2), or every value
** is valid; 0 when at least one value was refused (the step runs again). */
int SettingStep(u_dat_t *u_dat);

#endif
