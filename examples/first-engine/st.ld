/* An Atari ST program for a start without TOS: a GEMDOS program file (its 28-byte header, the
 * text, an empty relocation list) whose text is loaded at 0x1100, where Hatari's TOS-less start
 * puts and runs it, and linked for that address, so that it needs no relocation. objcopy -O
 * binary writes the file from the header on. Data goes with the text (the header says no data);
 * .bss and the stack follow, left to _start to clear. Code and data get segments of their own,
 * so that no segment is writable and executable at once. */
ENTRY(_start)

MEMORY {
  ram (rwx) : ORIGIN = 0x1100 - 28, LENGTH = 0x3f0000
}

PHDRS {
  text PT_LOAD FLAGS(5);
  data PT_LOAD FLAGS(6);
}

SECTIONS {
  .prg_header : {
    SHORT(0x601a)                   /* bra.s over the header, as every such file starts */
    LONG(__text_end - __text_start) /* text */
    LONG(0)                         /* data */
    LONG(0)                         /* bss */
    LONG(0)                         /* symbols */
    LONG(0)                         /* reserved */
    LONG(0)                         /* flags */
    SHORT(0)                        /* a relocation list follows */
  } > ram :text
  .text 0x1100 : {
    __text_start = .;
    KEEP(*(.text.start))
    *(.text .text.*)
    *(.rodata .rodata.*)
    . = ALIGN(4);
  } > ram :text
  .data : {
    *(.data .data.*)
    . = ALIGN(4);
    __text_end = .;
  } > ram :data
  .relocation : {
    LONG(0)                         /* no first address to relocate: nothing to relocate */
  } > ram :data
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  } > ram :data
  .stack (NOLOAD) : {
    . += 0x1000;
    __stack_top = .;
  } > ram :data
}
