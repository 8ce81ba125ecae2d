/* The scalers made ready before the first call through a stub. */
#ifndef REFERENCE_ENGINE_SCALER_START_H
#define REFERENCE_ENGINE_SCALER_START_H

/* With the library built PACKED (korrin_generate_scalers(... PACKED)), the tables unpacked into
 * memory of the engine's own; with the code linked, nothing to do. 0 when the scalers can be
 * called. */
int StartScalers(void);

#endif
