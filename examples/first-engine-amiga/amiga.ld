/* An Amiga 500 program for a start without Kickstart: a raw image for chip memory at 0x1000,
 * above the exception vectors and the frame record, where a ROM of our own (korrin-run's) copies
 * it and jumps to its first byte; objcopy -O binary writes it. .bss and the stack follow the
 * image, left to _start to clear, all inside the 512 KB of chip memory that the display fetches
 * from. Code and data get segments of their own, so that no segment is writable and executable
 * at once. */
ENTRY(_start)

MEMORY {
  chip (rwx) : ORIGIN = 0x1000, LENGTH = 0x7f000
}

PHDRS {
  text PT_LOAD FLAGS(5);
  data PT_LOAD FLAGS(6);
}

SECTIONS {
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
    *(.rodata .rodata.*)
    . = ALIGN(4);
  } > chip :text
  .data : {
    *(.data .data.*)
    . = ALIGN(4);
    __image_end = .;
  } > chip :data
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  } > chip :data
  .stack (NOLOAD) : {
    . += 0x1000;
    __stack_top = .;
  } > chip :data
}
