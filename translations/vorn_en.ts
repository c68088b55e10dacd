<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>TAppearanceTab</name>
    <message>
        <source> 颜色 </source>
        <translation> Colors </translation>
    </message>
    <message>
        <source>桌面的壁纸最接近的颜色</source>
        <translation>Closest to the desktop wallpaper</translation>
    </message>
    <message>
        <source>变暗</source>
        <translation>Darker</translation>
    </message>
    <message>
        <source>高亮</source>
        <translation>Brighter</translation>
    </message>
    <message>
        <source> 渐变 </source>
        <translation> Gradient </translation>
    </message>
    <message>
        <source>在渐变单击选择使用颜色，渐变，然后单击应用按钮来绘制的所有 notes。</source>
        <translation>Click the gradient to pick its colors, then apply it to paint all notes.</translation>
    </message>
    <message>
        <source>适用于所有 Notes 的渐变颜色</source>
        <translation>Apply the gradient to all notes</translation>
    </message>
    <message>
        <source>随机渐变</source>
        <translation>Random gradient</translation>
    </message>
    <message>
        <source>从 Notes 渐变</source>
        <translation>Gradient from the notes</translation>
    </message>
</context>
<context>
    <name>TCommandRunner</name>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>TConfigurationManager</name>
    <message>
        <source>%1<byte value="xd"/>
<byte value="xd"/>
The notes index &quot;%2&quot; cannot be read and cannot be set aside; it was left untouched.</source>
        <translation>%1<byte value="xd"/>
<byte value="xd"/>
The notes index &quot;%2&quot; cannot be read and cannot be set aside; it was left untouched.</translation>
    </message>
    <message>
        <source>%1<byte value="xd"/>
<byte value="xd"/>
The notes index could not be read. It was kept as &quot;%2&quot; and Vorn starts with no stored note places.</source>
        <translation>%1<byte value="xd"/>
<byte value="xd"/>
The notes index could not be read. It was kept as &quot;%2&quot; and Vorn starts with no stored note places.</translation>
    </message>
</context>
<context>
    <name>TFileUtil</name>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Cannot create file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Cannot write file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Cannot open file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Cannot read file &quot;%1&quot;. %2</translation>
    </message>
</context>
<context>
    <name>TNetworkService</name>
    <message>
        <source>Please enter a username</source>
        <translation>Please enter a username</translation>
    </message>
    <message>
        <source>Invalid Port number!</source>
        <translation>Invalid Port number!</translation>
    </message>
    <message>
        <source>Cannot Listen on Port %1</source>
        <translation>Cannot Listen on Port %1</translation>
    </message>
    <message>
        <source>still active!</source>
        <translation>still active!</translation>
    </message>
    <message>
        <source>Cannot play the sound file &quot;%1&quot;</source>
        <translation>Cannot play the sound file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>To send VornNotes over a TCP Network, you have to enable Networking from Vorn Control Panel</source>
        <translation>To send VornNotes over a TCP Network, you have to enable Networking from Vorn Control Panel</translation>
    </message>
    <message>
        <source>Successfully sent VornNote [%1] to %2</source>
        <translation>Successfully sent VornNote [%1] to %2</translation>
    </message>
    <message>
        <source>%1 received notes wait until notes are closed.</source>
        <translation>%1 received notes wait until notes are closed.</translation>
    </message>
    <message>
        <source>%1

The note did not reach %2. Keep trying to send it in the background? Vorn tries again now and then for 7 days, also after a restart.</source>
        <translation>%1

The note did not reach %2. Keep trying to send it in the background? Vorn tries again now and then for 7 days, also after a restart.</translation>
    </message>
</context>
<context>
    <name>TNetworkTab</name>
    <message>
        <source> 监听端口标识 </source>
        <translation> Identity on the network </translation>
    </message>
    <message>
        <source>监听(&amp;L)</source>
        <translation>&amp;Listen</translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation>S&amp;top</translation>
    </message>
    <message>
        <source>用户名:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>(无空格) ！</source>
        <translation>(no spaces)</translation>
    </message>
    <message>
        <source>监听端口:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source> 通知 </source>
        <translation> Notifications </translation>
    </message>
    <message>
        <source>当一个 Vorn-Note 收到时播放这个WAV文件：</source>
        <translation>Play this sound when a note arrives:</translation>
    </message>
    <message>
        <source>检查声音</source>
        <translation>Play the sound</translation>
    </message>
    <message>
        <source>当接到 Vorn-Note 聊天时播放这个 WAV 文件:-</source>
        <translation>Play this sound when a chat arrives:</translation>
    </message>
    <message>
        <source>将从网络收到的 Note 置于最前显示</source>
        <translation>Bring notes received from the network to the front</translation>
    </message>
    <message>
        <source>当属性窗口被激活时删除“StayOnTop”</source>
        <translation>Notes do not stay on top while the control panel is active</translation>
    </message>
</context>
<context>
    <name>TNetworkUtil</name>
    <message>
        <source>Invalid Address! Please use one of the following address types:<byte value="xd"/>
- hostname (e.g. mypc or 192.168.1.20)<byte value="xd"/>
- hostname:port (e.g. anna@mypc:25)<byte value="xd"/>
- username@hostname:port (e.g. anna@mypc:1784)<byte value="xd"/>
</source>
        <translation>Invalid Address! Please use one of the following address types:<byte value="xd"/>
- hostname (e.g. mypc or 192.168.1.20)<byte value="xd"/>
- hostname:port (e.g. anna@mypc:25)<byte value="xd"/>
- username@hostname:port (e.g. anna@mypc:1784)<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>TNoteCounter</name>
    <message>
        <source>No note number is left: a note file carries the highest number there is.</source>
        <translation>No note number is left: a note file carries the highest number there is.</translation>
    </message>
</context>
<context>
    <name>TNoteFactory</name>
    <message>
        <source>Cannot create more than %1 windows.</source>
        <translation>Cannot create more than %1 windows.</translation>
    </message>
</context>
<context>
    <name>TNotesList</name>
    <message>
        <source>Searched all notes and did not find &quot;%1&quot;</source>
        <translation>Searched all notes and did not find &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Cannot rename file %1 to <byte value="xd"/>
%2.<byte value="xd"/>
Will create a new note</source>
        <translation>Cannot rename file %1 to <byte value="xd"/>
%2.<byte value="xd"/>
Will create a new note</translation>
    </message>
    <message>
        <source>The name of the file &quot;%1&quot; holds no note number.<byte value="xd"/>
The file will be opened as a new note.</source>
        <translation>The name of the file &quot;%1&quot; holds no note number.<byte value="xd"/>
The file will be opened as a new note.</translation>
    </message>
</context>
<context>
    <name>TNotesSession</name>
    <message>
        <source>Welcome to Vorn v2.04b<byte value="xd"/>
<byte value="xd"/>
[F2] opens Control Panel to configure Vorn<byte value="xd"/>
[F4] creates a new note on your desktop<byte value="xd"/>
Right-Click on the title bar to display a menu of available options.<byte value="xd"/>
Double-Click on the title bar to minimize/restore a note<byte value="xd"/>
<byte value="xd"/>
We hope you will find Vorn one of the most useful applications ever made!<byte value="xd"/>
Enjoy!<byte value="xd"/>
<byte value="xd"/>
Vorn is made by a small team for the Linux desktop.</source>
        <translation>Welcome to Vorn v2.04b<byte value="xd"/>
<byte value="xd"/>
[F2] opens Control Panel to configure Vorn<byte value="xd"/>
[F4] creates a new note on your desktop<byte value="xd"/>
Right-Click on the title bar to display a menu of available options.<byte value="xd"/>
Double-Click on the title bar to minimize/restore a note<byte value="xd"/>
<byte value="xd"/>
We hope you will find Vorn one of the most useful applications ever made!<byte value="xd"/>
Enjoy!<byte value="xd"/>
<byte value="xd"/>
Vorn is made by a small team for the Linux desktop.</translation>
    </message>
    <message>
        <source>Cannot load the icon &quot;%1&quot;: %2</source>
        <translation>Cannot load the icon &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Cannot open Folder &quot;%1&quot;</source>
        <translation>Cannot open Folder &quot;%1&quot;</translation>
    </message>
    <message>
        <source>导入文本文件</source>
        <translation>Import text file</translation>
    </message>
    <message>
        <source>Text Files (*.txt)|*.txt|All Files (*.*)|*.*</source>
        <translation>Text Files (*.txt)|*.txt|All Files (*.*)|*.*</translation>
    </message>
    <message>
        <source>导出文本文件</source>
        <translation>Export text file</translation>
    </message>
    <message>
        <source>选择工具箱任务栏图标</source>
        <translation>Choose the tray icon</translation>
    </message>
    <message>
        <source>图标文件 (*.ico)|*.ico|所有文件 (*.*)|*.*</source>
        <translation>Icon files (*.ico)|*.ico|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>The help page &quot;%1&quot; is not installed.</source>
        <translation>The help page &quot;%1&quot; is not installed.</translation>
    </message>
    <message>
        <source>On Wayland the compositor places the notes: snapping, arranging, restoring the places of notes and taking the desktop&apos;s colours are not available.</source>
        <translation>On Wayland the compositor places the notes: snapping, arranging, restoring the places of notes and taking the desktop&apos;s colors are not available.</translation>
    </message>
</context>
<context>
    <name>TNotesTab</name>
    <message>
        <source>更新文本</source>
        <translation>Update text</translation>
    </message>
    <message>
        <source>位置:</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>尺寸:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>通过网络发送这个 Vorn-Note (&amp;S)...</source>
        <translation>&amp;Send this note over the network...</translation>
    </message>
    <message>
        <source>最&amp;小化</source>
        <translation>Mi&amp;nimize</translation>
    </message>
    <message>
        <source>最&amp;大化</source>
        <translation>Ma&amp;ximize</translation>
    </message>
    <message>
        <source>删除这个便笺(&amp;D)</source>
        <translation>&amp;Delete this note</translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation>%1 x %2 pixels</translation>
    </message>
    <message>
        <source>&amp;Delete this Vorn-Chat</source>
        <translation>&amp;Delete this chat</translation>
    </message>
    <message>
        <source>&amp;Delete this Vorn-Note</source>
        <translation>&amp;Delete this note</translation>
    </message>
</context>
<context>
    <name>TOptionsTab</name>
    <message>
        <source> 应用程序设置 </source>
        <translation> Application </translation>
    </message>
    <message>
        <source>Notes标题:</source>
        <translation>Note title:</translation>
    </message>
    <message>
        <source>使用 $id$ 插入Note编号</source>
        <translation>$id$ stands for the note number</translation>
    </message>
    <message>
        <source>在Windows启动时启动应用程序</source>
        <translation>Start Vorn when I log in</translation>
    </message>
    <message>
        <source>删除 Notes 前确认</source>
        <translation>Confirm before deleting notes</translation>
    </message>
    <message>
        <source> 图形设置 </source>
        <translation> Looks </translation>
    </message>
    <message>
        <source>每个新的 Note 显示随机的颜色</source>
        <translation>Give each new note a random color</translation>
    </message>
    <message>
        <source>Notes 显示阴影（只有XP，需要重新启动）</source>
        <translation>Show drop shadows (after a restart)</translation>
    </message>
    <message>
        <source>更改默认字体</source>
        <translation>Default font...</translation>
    </message>
    <message>
        <source>当最小化显示时:</source>
        <translation>When rolled up, show:</translation>
    </message>
    <message>
        <source>只读/指示器</source>
        <translation>Read-only indicator</translation>
    </message>
    <message>
        <source>保持最前面的指示器</source>
        <translation>On-top indicator</translation>
    </message>
    <message>
        <source> 网格对齐 </source>
        <translation> Snapping </translation>
    </message>
    <message>
        <source>屏幕网格线对齐</source>
        <translation>Snap to the grid</translation>
    </message>
    <message>
        <source>屏幕上的边缘对齐</source>
        <translation>Snap to screen edges</translation>
    </message>
    <message>
        <source>对齐到其他 Notes</source>
        <translation>Snap to other notes</translation>
    </message>
    <message>
        <source> 网格设置 </source>
        <translation> Grid </translation>
    </message>
    <message>
        <source>水平</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>垂直</source>
        <translation>Height</translation>
    </message>
</context>
<context>
    <name>TOutboxService</name>
    <message>
        <source>The outbox file &quot;%1&quot; is damaged; it was set aside as &quot;%1.bad&quot; and is not sent.</source>
        <translation>The outbox file &quot;%1&quot; is damaged; it was set aside as &quot;%1.bad&quot; and is not sent.</translation>
    </message>
    <message>
        <source>The note cannot wait in the outbox: %1</source>
        <translation>The note cannot wait in the outbox: %1</translation>
    </message>
    <message>
        <source>VornNote [%1] waits in the outbox for %2; Vorn tries to send it again for 7 days.</source>
        <translation>VornNote [%1] waits in the outbox for %2; Vorn tries to send it again for 7 days.</translation>
    </message>
    <message>
        <source>Sending %1 was cancelled.</source>
        <translation>Sending %1 was cancelled.</translation>
    </message>
    <message>
        <source>%1 could not be delivered within 7 days; Vorn has stopped trying.</source>
        <translation>%1 could not be delivered within 7 days; Vorn has stopped trying.</translation>
    </message>
    <message>
        <source>The outbox file of %1 is gone or cannot be read; it is not sent.</source>
        <translation>The outbox file of %1 is gone or cannot be read; it is not sent.</translation>
    </message>
    <message>
        <source>The peer refused %1, so Vorn has stopped trying: %2</source>
        <translation>The peer refused %1, so Vorn has stopped trying: %2</translation>
    </message>
    <message>
        <source>Attempt %1 to send %2 failed: %3. Next attempt at %4.</source>
        <translation>Attempt %1 to send %2 failed: %3. Next attempt at %4.</translation>
    </message>
    <message>
        <source>VornNote [%1] to %2</source>
        <translation>VornNote [%1] to %2</translation>
    </message>
</context>
<context>
    <name>TOutboxView</name>
    <message>
        <source>Waiting to be sent</source>
        <translation>Waiting to be sent</translation>
    </message>
    <message>
        <source>&amp;Retry now</source>
        <translation>&amp;Retry now</translation>
    </message>
    <message>
        <source>&amp;Cancel sending</source>
        <translation>&amp;Cancel sending</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Waiting since</source>
        <translation>Waiting since</translation>
    </message>
    <message>
        <source>Attempts</source>
        <translation>Attempts</translation>
    </message>
    <message>
        <source>Next attempt</source>
        <translation>Next attempt</translation>
    </message>
    <message>
        <source>Last result</source>
        <translation>Last result</translation>
    </message>
    <message>
        <source>sending now</source>
        <translation>sending now</translation>
    </message>
</context>
<context>
    <name>TPeerDiscovery</name>
    <message>
        <source>the Avahi daemon cannot be reached over the D-Bus system bus (%1)</source>
        <translation>the Avahi daemon cannot be reached over the D-Bus system bus (%1)</translation>
    </message>
    <message>
        <source>the Avahi daemon refused the connection (%1)</source>
        <translation>the Avahi daemon refused the connection (%1)</translation>
    </message>
    <message>
        <source>Discovery is on: looking for peers on the local network</source>
        <translation>Discovery is on: looking for peers on the local network</translation>
    </message>
    <message>
        <source>Discovery cannot look for peers: %1</source>
        <translation>Discovery cannot look for peers: %1</translation>
    </message>
    <message>
        <source>the Avahi daemon is not running; peers are found once it starts</source>
        <translation>the Avahi daemon is not running; peers are found once it starts</translation>
    </message>
    <message>
        <source>the Avahi daemon stopped; peers are found again once it is back</source>
        <translation>the Avahi daemon stopped; peers are found again once it is back</translation>
    </message>
    <message>
        <source>the Avahi daemon failed (%1)</source>
        <translation>the Avahi daemon failed (%1)</translation>
    </message>
    <message>
        <source>Discovery cannot announce this program: %1</source>
        <translation>Discovery cannot announce this program: %1</translation>
    </message>
    <message>
        <source>Announced on the local network as %1</source>
        <translation>Announced on the local network as %1</translation>
    </message>
    <message>
        <source>Discovery is off: %1</source>
        <translation>Discovery is off: %1</translation>
    </message>
</context>
<context>
    <name>TPeerList</name>
    <message>
        <source>%1 (found at %2)</source>
        <translation>%1 (found at %2)</translation>
    </message>
</context>
<context>
    <name>TSmtpClient</name>
    <message>
        <source>No computer name or address to send to</source>
        <translation>No computer name or address to send to</translation>
    </message>
    <message>
        <source>Invalid port number: %1</source>
        <translation>Invalid port number: %1</translation>
    </message>
    <message>
        <source>The peer closed the connection</source>
        <translation>The peer closed the connection</translation>
    </message>
    <message>
        <source>Timed out connecting to %1:%2</source>
        <translation>Timed out connecting to %1:%2</translation>
    </message>
    <message>
        <source>Sending was cancelled</source>
        <translation>Sending was cancelled</translation>
    </message>
    <message>
        <source>Timed out waiting for the peer&apos;s answer</source>
        <translation>Timed out waiting for the peer&apos;s answer</translation>
    </message>
</context>
<context>
    <name>TSmtpClientDialogue</name>
    <message>
        <source>The sender, the recipient or the computer name holds a control character</source>
        <translation>The sender, the recipient or the computer name holds a control character</translation>
    </message>
    <message>
        <source>The peer&apos;s answer is not an SMTP reply</source>
        <translation>The peer&apos;s answer is not an SMTP reply</translation>
    </message>
</context>
<context>
    <name>TTray</name>
    <message>
        <source>&amp;显示控制面板</source>
        <translation>&amp;Show control panel</translation>
    </message>
    <message>
        <source>选择任务栏图标(&amp;I)...</source>
        <translation>Choose tray &amp;icon...</translation>
    </message>
    <message>
        <source>创建 Vorn-Note(&amp;N)-</source>
        <translation>New &amp;note</translation>
    </message>
    <message>
        <source>&amp;创建 Vorn-Chat</source>
        <translation>New &amp;chat</translation>
    </message>
    <message>
        <source>现在保存配置!(&amp;S)</source>
        <translation>Save &amp;all now</translation>
    </message>
    <message>
        <source>退出应用程序(&amp;X)</source>
        <translation>&amp;Quit</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>关于 </source>
        <translation>About </translation>
    </message>
    <message>
        <source>Copyright © 2026 the Vorn developers</source>
        <translation>Copyright © 2026 the Vorn developers</translation>
    </message>
    <message>
        <source>This program is freeware: you may use and pass it on free of charge.</source>
        <translation>This program is freeware: you may use and pass it on free of charge.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TfrmColorPicker</name>
    <message>
        <source>颜色选择器</source>
        <translation>Color Picker</translation>
    </message>
    <message>
        <source>Color Picker cannot initialize off-screen buffers</source>
        <translation>Color Picker cannot initialize off-screen buffers</translation>
    </message>
    <message>
        <source>Web Color</source>
        <translation>Web Color</translation>
    </message>
    <message>
        <source>十六进制 #</source>
        <translation>Hex #</translation>
    </message>
    <message>
        <source>基本颜色</source>
        <translation>Basic colors</translation>
    </message>
    <message>
        <source>自定义的颜色</source>
        <translation>Custom colors</translation>
    </message>
    <message>
        <source>左键单击选择，右键单击选择无颜色覆盖</source>
        <translation>Left click picks a color, right click picks none</translation>
    </message>
    <message>
        <source>定义自定义的颜色</source>
        <translation>Add custom color</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ColorXXX</source>
        <translation>Color</translation>
    </message>
</context>
<context>
    <name>TfrmFind</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找内容(&amp;N):</source>
        <translation>Find &amp;what:</translation>
    </message>
    <message>
        <source>区分大小写(&amp;C)</source>
        <translation>Match &amp;case</translation>
    </message>
    <message>
        <source>查找下一个(&amp;F)</source>
        <translation>&amp;Find next</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TfrmFontDialog</name>
    <message>
        <source>黑色</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>褐红色</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>橄榄色</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>藏青色</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>深青色</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>灰色</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>红色</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>酸橙色</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>黄色</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>紫红色</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>水绿色</source>
        <translation>Aqua</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>White</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>当前颜色</source>
        <translation>Current color</translation>
    </message>
    <message>
        <source>颜色(&amp;C):</source>
        <translation>&amp;Color:</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>常规选项</source>
        <translation>General</translation>
    </message>
    <message>
        <source>网络</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>日志</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>退出应用程序(&amp;X)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>隐藏控制面板(&amp;H)</source>
        <translation>&amp;Hide control panel</translation>
    </message>
    <message>
        <source>隐藏此控制面板并继续运行程序</source>
        <translation>Hide this control panel; Vorn keeps running</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>创建 Vorn-Note(&amp;N)</source>
        <translation>&amp;New note</translation>
    </message>
    <message>
        <source>&amp;创建 Vorn-Chat</source>
        <translation>New &amp;chat</translation>
    </message>
    <message>
        <source>取消删除 VornNote</source>
        <translation>&amp;Undelete note...</translation>
    </message>
    <message>
        <source>在 Windows 资源管理器中打开Notes文件夹</source>
        <translation>&amp;Open notes folder</translation>
    </message>
    <message>
        <source>搜索(&amp;S)</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>查找(&amp;F)...</source>
        <translation>&amp;Find...</translation>
    </message>
    <message>
        <source>替换(&amp;R)...</source>
        <translation>&amp;Replace...</translation>
    </message>
    <message>
        <source>Feature not implemented yet!</source>
        <translation>Feature not implemented yet!</translation>
    </message>
    <message>
        <source>排列(&amp;A)</source>
        <translation>&amp;Arrange</translation>
    </message>
    <message>
        <source>最小化所有(&amp;N)</source>
        <translation>Mi&amp;nimize all</translation>
    </message>
    <message>
        <source>最大化所有(&amp;X)</source>
        <translation>Ma&amp;ximize all</translation>
    </message>
    <message>
        <source>使所有 Notes 置顶(&amp;B)</source>
        <translation>&amp;Bring all notes to front</translation>
    </message>
    <message>
        <source>最小化和组的所有 Notes</source>
        <translation>Minimize and &amp;group all notes</translation>
    </message>
    <message>
        <source>在群集中(&amp;C)</source>
        <translation>In a &amp;cluster</translation>
    </message>
    <message>
        <source>水平(&amp;H)</source>
        <translation>&amp;Horizontally</translation>
    </message>
    <message>
        <source>垂直(&amp;V)</source>
        <translation>&amp;Vertically</translation>
    </message>
    <message>
        <source>显示丢失的 Notes (&amp;S)</source>
        <translation>&amp;Show lost notes</translation>
    </message>
    <message>
        <source>设置(&amp;E)</source>
        <translation>S&amp;ettings</translation>
    </message>
    <message>
        <source>选择托盘图标(&amp;C)</source>
        <translation>&amp;Choose tray icon...</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>快速帮助（HTML）(&amp;Q)</source>
        <translation>&amp;Quick help</translation>
    </message>
    <message>
        <source>Qwerl软件首页(&amp;C)...</source>
        <translation>Vorn &amp;home page</translation>
    </message>
    <message>
        <source>检查更新(&amp;U)...</source>
        <translation>Check for &amp;updates...</translation>
    </message>
    <message>
        <source>关于 Vorn v2.04b 中文版(&amp;A)...</source>
        <translation>&amp;About Vorn v2.04b</translation>
    </message>
    <message>
        <source>隐藏控制面板(&amp;H)</source>
        <comment>button</comment>
        <translation>Hi&amp;de control panel</translation>
    </message>
</context>
<context>
    <name>TfrmNote</name>
    <message>
        <source>&amp;控制面板</source>
        <translation>&amp;Control panel</translation>
    </message>
    <message>
        <source>保存这个VornNote</source>
        <translation>Sa&amp;ve this note</translation>
    </message>
    <message>
        <source>通过网络发送这个 Vorn-Note (&amp;S)...</source>
        <translation>&amp;Send this note over the network...</translation>
    </message>
    <message>
        <source>外观（颜色＆字体）(&amp;&amp;A)</source>
        <translation>&amp;Appearance (colors and font)</translation>
    </message>
    <message>
        <source>背景颜色(&amp;B)</source>
        <translation>&amp;Background color...</translation>
    </message>
    <message>
        <source>新的随机颜色(&amp;R)</source>
        <translation>New &amp;random color</translation>
    </message>
    <message>
        <source>字体(&amp;F)</source>
        <translation>&amp;Font...</translation>
    </message>
    <message>
        <source>字体颜色(&amp;O)</source>
        <translation>F&amp;ont color...</translation>
    </message>
    <message>
        <source>新的随机字体颜色(&amp;N)</source>
        <translation>&amp;New random font color</translation>
    </message>
    <message>
        <source>导入文本文件(&amp;I)</source>
        <translation>&amp;Import text file...</translation>
    </message>
    <message>
        <source>导出文本文件(&amp;E)</source>
        <translation>&amp;Export text file...</translation>
    </message>
    <message>
        <source>打开默认的文本编辑器(&amp;O)</source>
        <translation>&amp;Open in text editor</translation>
    </message>
    <message>
        <source>新建 Vorn-Note(&amp;N)</source>
        <translation>&amp;New note</translation>
    </message>
    <message>
        <source>&amp;新建 Vorn-Chat	F6</source>
        <translation>New c&amp;hat	F6</translation>
    </message>
    <message>
        <source>删除这个便笺(&amp;D)</source>
        <translation>&amp;Delete this note</translation>
    </message>
    <message>
        <source>只读(&amp;R)</source>
        <translation>&amp;Read-only</translation>
    </message>
    <message>
        <source>保持在最前面(&amp;T)</source>
        <translation>Stay on &amp;top</translation>
    </message>
    <message>
        <source>退出应用(&amp;X)...</source>
        <translation>&amp;Quit Vorn...</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this VornNote?</source>
        <translation>Are you sure you want to delete this VornNote?</translation>
    </message>
    <message>
        <source>This is a Read-Only VornNote!<byte value="xd"/>
</source>
        <translation>This is a Read-Only VornNote!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Cannot open file in external editor</source>
        <translation>Cannot open file in external editor</translation>
    </message>
    <message>
        <source>Warning! This VornNote is Read-Only.<byte value="xd"/>
You cannot overwrite its contents by dropping a file on to it.</source>
        <translation>Warning! This VornNote is Read-Only.<byte value="xd"/>
You cannot overwrite its contents by dropping a file on to it.</translation>
    </message>
</context>
<context>
    <name>TfrmSend</name>
    <message>
        <source>发送VornNote...</source>
        <translation>Send note</translation>
    </message>
    <message>
        <source>发送到:</source>
        <translation>Send &amp;to:</translation>
    </message>
    <message>
        <source>输入在网络中已知的IP地址，或已经解决的地址（选择一个显示的用户名或计算机名）。 IP地址或计算机名是必填的*第一*联系人!</source>
        <translation>Enter an IP address or a computer name known on the network, or pick an address from the list. The first time you send to someone, an IP address or a computer name is needed.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Sending the note to %1…</source>
        <translation>Sending the note to %1…</translation>
    </message>
</context>
<context>
    <name>TqzRegVal</name>
    <message>
        <source>Error reading %1 value &quot;%2&quot;. Value = &quot;%3&quot;. Value set to %4</source>
        <translation>Error reading %1 value &quot;%2&quot;. Value = &quot;%3&quot;. Value set to %4</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Vorn is already running with the notes in &quot;%1&quot; (%2).</source>
        <translation>Vorn is already running with the notes in &quot;%1&quot; (%2).</translation>
    </message>
</context>
</TS>
