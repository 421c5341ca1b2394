; No-emulation El Torito CD boot loader (MINIZ, BBIF and NT6UJ from one source).
;
; The BIOS loads the image at 0000:7C00 and jumps to it with DL = the CD drive. The loader
; reads the ISO 9660 directory through the extended disk services (INT 13h AH=42h), finds
; the Windows loader (SETUPLDR.BIN or BOOTMGR) in its folder, loads it at 2000:0000 and jumps
; there with DL = the boot drive. When BOOTFIX.BIN lies next to the loader it first asks
; "Press any key to boot from CD/DVD"; without a key it boots the first hard disk instead.
; Messages go to the screen and to the first serial port.
;
; Build with one of:  -DMINIZ (2048 bytes, AXPE\SETUPLDR.BIN only)
;                     -DBBIF  (4096 bytes, folders AXPE, I386, AMD64)
;                     -DNT6UJ (4096 bytes, folders BOOT, I386, AMD64)
; It does not understand Joliet or Rock Ridge names, nor multi-extent files.

%ifdef MINIZ
  %define IMAGE_SIZE 2048
%elifdef BBIF
  %define IMAGE_SIZE 4096
  %define FIRST_FOLDER 'AXPE'
%elifdef NT6UJ
  %define IMAGE_SIZE 4096
  %define FIRST_FOLDER 'BOOT'
%else
  %error "define MINIZ, BBIF or NT6UJ"
%endif

LOADER_SEG      equ 0x2000          ; where a Windows loader expects to run
LOADER_MAX      equ 0x80000         ; 2000:0000 up to 9000:FFFF stays below the EBDA
SECTOR_BUF      equ 0x9000          ; one 2048-byte CD sector (directory or descriptor)
MBR_BUF         equ 0x9800          ; the hard disk's first sector before it moves to 7C00
CHUNK_SECTORS   equ 16              ; 32 KB per read while loading a file
COM1            equ 0x3F8
WAIT_TICKS      equ 91              ; about 5 s at 18.2 ticks per second

        bits 16
        org 0x7C00

start:
        cli
        jmp 0:.flat                 ; some BIOSes enter at 07C0:0000
.flat:
        xor ax, ax
        mov ds, ax
        mov es, ax
        mov ss, ax
        mov sp, 0x7C00
        sti
        cld
        mov [boot_drive], dl
        call serial_init

%if IMAGE_SIZE > 2048
        ; A BIOS may load only the first CD sector; read the rest of the image ourselves.
        mov ax, 0x4B01              ; get emulation status: the packet holds our image's LBA
        mov dl, [boot_drive]
        mov si, spec_packet
        mov byte [si], 0x13
        int 0x13
        jc .self_loaded             ; no answer: trust the load size from the boot catalog
        mov eax, [spec_packet + 8]
        inc eax
        mov cx, (IMAGE_SIZE / 2048) - 1
        mov bx, 0x7C00 + 2048
        xor dx, dx
        call read_sectors
        jc disk_error
.self_loaded:
%endif

        ; Primary volume descriptor (sector 16): root directory extent and size.
        mov eax, 16
        call read_one
        jc disk_error
        cmp dword [SECTOR_BUF + 1], 'CD00'
        jne disk_error
        mov eax, [SECTOR_BUF + 156 + 2]
        mov [root_lba], eax
        mov eax, [SECTOR_BUF + 156 + 10]
        mov [root_len], eax

        mov si, folder_names
.next_folder:
        lodsb                       ; length of the folder name, 0 ends the list
        test al, al
        jz not_found
        movzx cx, al
        push si
        add si, cx
        mov [next_folder_ptr], si
        pop si
        mov eax, [root_lba]
        mov edx, [root_len]
        mov bl, 2                   ; a directory
        call find_entry
        jc .folder_done
        mov [dir_lba], eax
        mov [dir_len], edx

        mov si, loader_names
.next_loader:
        lodsb
        test al, al
        jz .folder_done
        movzx cx, al
        push si
        add si, cx
        mov [next_loader_ptr], si
        pop si
        mov eax, [dir_lba]
        mov edx, [dir_len]
        xor bl, bl                  ; a file
        call find_entry
        jnc found_loader
        mov si, [next_loader_ptr]
        jmp .next_loader
.folder_done:
        mov si, [next_folder_ptr]
        jmp .next_folder

not_found:
        mov si, msg_not_found
        jmp fatal

found_loader:
        mov [file_lba], eax
        mov [file_len], edx
        ; BOOTFIX.BIN beside the loader asks before the CD boots.
        mov si, bootfix_name
        mov cx, bootfix_name_len
        mov eax, [dir_lba]
        mov edx, [dir_len]
        xor bl, bl
        call find_entry
        jc load_loader
        call bootfix_prompt         ; returns only when the CD should boot

load_loader:
        mov edx, [file_len]
        cmp edx, LOADER_MAX
        ja .too_big
        add edx, 2047
        shr edx, 11                 ; sectors to read
        mov eax, [file_lba]
        mov di, LOADER_SEG
.chunk:
        test edx, edx
        jz .start_it
        mov cx, CHUNK_SECTORS
        cmp edx, CHUNK_SECTORS
        jae .read
        mov cx, dx
.read:
        push edx
        push eax
        push cx
        push di
        mov dx, di
        xor bx, bx
        call read_sectors
        pop di
        pop cx
        pop eax
        pop edx
        jc disk_error
        movzx ecx, cx
        add eax, ecx
        sub edx, ecx
        shl cx, 7                   ; 2048 bytes = 0x80 paragraphs per sector
        add di, cx
        jmp .chunk
.start_it:
        mov dl, [boot_drive]
        jmp LOADER_SEG:0x0000
.too_big:
        mov si, msg_too_big
        jmp fatal

disk_error:
        mov si, msg_disk_error
fatal:
        call print
.halt:
        hlt
        jmp .halt

; find_entry: look up a name in a directory.
;   in:  EAX = directory LBA, EDX = directory size, DS:SI = name, CX = name length,
;        BL = 2 for a directory, 0 for a file
;   out: CF clear, EAX = extent LBA, EDX = data length; CF set when absent or unreadable
find_entry:
        mov [fe_name], si
        mov [fe_len], cx
        mov [fe_kind], bl
        mov [fe_lba], eax
        mov [fe_left], edx
.sector:
        cmp dword [fe_left], 0
        je .absent
        mov eax, [fe_lba]
        call read_one
        jc .absent
        mov di, SECTOR_BUF
.record:
        cmp di, SECTOR_BUF + 2048
        jae .advance
        movzx ax, byte [di]
        test ax, ax
        jz .advance                 ; rest of the sector is padding
        mov bl, [di + 25]
        and bl, 2
        cmp bl, [fe_kind]
        jne .skip
        call name_matches
        jnc .hit
.skip:
        add di, ax
        jmp .record
.advance:
        inc dword [fe_lba]
        cmp dword [fe_left], 2048
        jbe .absent
        sub dword [fe_left], 2048
        jmp .sector
.hit:
        mov eax, [di + 2]
        mov edx, [di + 10]
        clc
        ret
.absent:
        stc
        ret

; name_matches: does the record at DS:DI carry the name [fe_name]/[fe_len]?
; The record's name may add a version (";1") or an empty extension (".", ".;1").
; Letters compare without regard to case. CF clear on a match; keeps DI and AX.
name_matches:
        push ax
        push di
        movzx dx, byte [di + 32]    ; record name length
        lea bx, [di + 33]
        mov si, [fe_name]
        mov cx, [fe_len]
        cmp dx, cx
        jb .no
        sub dx, cx                  ; characters left after the name
.cmp:
        mov al, [bx]
        call upcase
        mov ah, al
        lodsb
        call upcase
        cmp al, ah
        jne .no
        inc bx
        loop .cmp
        test dx, dx
        jz .yes
        cmp byte [bx], ';'
        je .yes
        cmp byte [bx], '.'
        jne .no
        cmp dx, 1
        je .yes
        cmp byte [bx + 1], ';'
        je .yes
.no:
        pop di
        pop ax
        stc
        ret
.yes:
        pop di
        pop ax
        clc
        ret

upcase:
        cmp al, 'a'
        jb .done
        cmp al, 'z'
        ja .done
        sub al, 0x20
.done:
        ret

; read_one: EAX = LBA into SECTOR_BUF. CF set on failure.
read_one:
        mov cx, 1
        mov bx, SECTOR_BUF
        xor dx, dx
; read_sectors: EAX = LBA, CX = count, DX:BX = segment:offset of the buffer. CF set on failure.
read_sectors:
        mov [dap_count], cx
        mov [dap_offset], bx
        mov [dap_segment], dx
        mov [dap_lba], eax
        mov byte [retries], 3
.try:
        mov si, dap
        mov ah, 0x42
        mov dl, [boot_drive]
        int 0x13
        jnc .ok
        xor ah, ah                  ; reset and try again
        mov dl, [boot_drive]
        int 0x13
        dec byte [retries]
        jnz .try
        stc
.ok:
        ret

; The BOOTFIX stage: wait about five seconds for a key. A key boots the CD; without one the
; first hard disk boots. Returns only when the CD should boot.
bootfix_prompt:
.flush:                             ; drop earlier keys first; a key after the prompt counts
        mov ah, 1
        int 0x16
        jz .flushed
        xor ah, ah
        int 0x16
        jmp .flush
.flushed:
        mov si, msg_press_key
        call print
        xor ah, ah
        int 0x1A                    ; CX:DX = ticks since midnight
        mov [start_ticks], dx
.poll:
        mov ah, 1
        int 0x16
        jnz .key
        xor ah, ah
        int 0x1A
        sub dx, [start_ticks]       ; wraps correctly for a 16-bit difference
        cmp dx, WAIT_TICKS
        jb .poll
        call print_newline
        jmp boot_hard_disk
.key:
        xor ah, ah
        int 0x16
        call print_newline
        ret

; print: the zero-terminated text at DS:SI to the screen and COM1.
print:
        lodsb
        test al, al
        jz .done
        call putc
        jmp print
.done:
        ret

print_newline:
        mov al, 13
        call putc
        mov al, 10
putc:
        pusha
        push ax
        mov ah, 0x0E
        mov bx, 0x0007
        int 0x10
        mov dx, COM1 + 5
        mov cx, 0xFFFF
.wait:
        in al, dx
        test al, 0x20
        jnz .send
        loop .wait
.send:
        pop ax
        mov dx, COM1
        out dx, al
        popa
        ret

serial_init:
        mov dx, COM1 + 1
        xor al, al
        out dx, al                  ; no interrupts
        mov dx, COM1 + 3
        mov al, 0x80
        out dx, al                  ; divisor latch
        mov dx, COM1
        mov al, 12                  ; 9600 baud
        out dx, al
        inc dx
        xor al, al
        out dx, al
        mov dx, COM1 + 3
        mov al, 0x03                ; 8N1
        out dx, al
        ret

; Data. The ISO 9660 names are counted strings; a zero count ends a list.
folder_names:
%ifdef MINIZ
        db 4, 'AXPE'
%else
        db 4, FIRST_FOLDER
        db 4, 'I386'
        db 5, 'AMD64'
%endif
        db 0
loader_names:
        db 12, 'SETUPLDR.BIN'
%ifndef MINIZ
        db 7, 'BOOTMGR'
%endif
        db 0
bootfix_name:       db 'BOOTFIX.BIN'
bootfix_name_len    equ $ - bootfix_name

msg_press_key:      db 'Press any key to boot from CD/DVD', 0
%ifdef MINIZ
msg_not_found:      db 'CDBOOT: Couldn', 39, 't find SETUPLDR.BIN', 13, 10, 0
%else
msg_not_found:      db 'CDBOOT: Couldn', 39, 't find BOOTMGR', 13, 10, 0
%endif
msg_disk_error:     db 'CDBOOT: Disk read error', 13, 10, 0
msg_too_big:        db 'CDBOOT: Loader too large', 13, 10, 0
msg_no_disk:        db 'CDBOOT: Couldn', 39, 't boot from the hard disk', 13, 10, 0

; boot_hard_disk lies past the first 512 bytes so that it survives copying the MBR to 7C00.
        times ((0x200 - ($ - $$)) > 0) * (0x200 - ($ - $$)) db 0
boot_hard_disk:
        mov ax, 0x0201              ; read one sector, CHS 0/0/1 of drive 80h
        mov cx, 0x0001
        xor dh, dh
        mov dl, 0x80
        mov bx, MBR_BUF
        int 0x13
        jc .failed
        cmp word [MBR_BUF + 510], 0xAA55
        jne .failed
        mov si, MBR_BUF
        mov di, 0x7C00
        mov cx, 256
        rep movsw
        mov dl, 0x80
        jmp 0:0x7C00
.failed:
        mov si, msg_no_disk
        jmp fatal

        align 4
dap:
        db 0x10, 0
dap_count:      dw 0
dap_offset:     dw 0
dap_segment:    dw 0
dap_lba:        dd 0, 0

image_end:
        times IMAGE_SIZE - ($ - $$) db 0

; Variables live past the image, in memory the BIOS leaves free.
absolute 0x7C00 + IMAGE_SIZE
boot_drive:         resb 1
retries:            resb 1
start_ticks:        resw 1
root_lba:           resd 1
root_len:           resd 1
dir_lba:            resd 1
dir_len:            resd 1
file_lba:           resd 1
file_len:           resd 1
fe_lba:             resd 1
fe_left:            resd 1
fe_name:            resw 1
fe_len:             resw 1
fe_kind:            resb 1
next_folder_ptr:    resw 1
next_loader_ptr:    resw 1
spec_packet:        resb 0x14
