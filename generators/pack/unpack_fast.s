/* The fast layout. */
  .set .LF_FRAME, .LF_COMMON
EmitRoutine:
  rts
WriteStubs:
  rts
